#pragma once

#include <cstdint>
#include <expected>
#include <functional>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <string_view>

#include <tovel/update/download_slot.h>
#include <tovel/update/update_progress.h>

namespace tovel::update {

// Who is calling. These commands hand downloaded code to the system to run, so
// only the application's own page (the own-page rule) may use them; the answer
// to anybody else is "not the application's own page", given before anything is
// read, written or started.
enum class Caller {
  own_page,
  other_page,
};

// Tells every page how far the transfer has come (the wiring emits
// update_progress_event with update_progress_json). Failures are the wiring's to
// swallow: a lost progress event must not fail the chunk.
using ProgressSink = std::function<void(const UpdateProgress&)>;

// Ends the application 0.9 s after a successful installer start; the wiring
// passes a function that calls start_delayed_exit.
using ExitRequest = std::function<void()>;

// Each answers the JSON value for the page, or its failure text.

// Announces a file: checks the name, prepares the update folder, creates or
// empties the file and makes it the download in progress (a download already in
// progress is forgotten; its file stays). Answers the file's path.
[[nodiscard]] std::expected<nlohmann::json, std::string> tovel_update_begin(
    Caller caller, DownloadSlot& slot, std::string_view filename, std::uint64_t total);

// Appends one base64 chunk and reports progress. Answers the bytes received so
// far.
[[nodiscard]] std::expected<nlohmann::json, std::string> tovel_update_chunk(
    Caller caller, DownloadSlot& slot, std::string_view data, const ProgressSink& emit_progress);

// Starts the finished installer the way its kind needs and asks for the exit.
// Answers the installer's path. The download stays in the slot.
[[nodiscard]] std::expected<nlohmann::json, std::string> tovel_update_install(
    Caller caller, DownloadSlot& slot, const ExitRequest& request_exit);

}  // namespace tovel::update
