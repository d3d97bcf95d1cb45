#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string_view>

namespace tovel::signin::device {

// The marker text's value: optional sign and decimal digits, surrounding
// Unicode white space ignored; none for anything else or beyond 64 bits.
[[nodiscard]] std::optional<std::int64_t> parse_marker_text(std::string_view text);

// The next marker value: at least now and later than the previous one. The
// increment wraps in two's complement, so after the largest value it is `now`.
[[nodiscard]] std::int64_t next_signed_out_value(std::int64_t previous, std::int64_t now);

// Writes "<value>\n" to the marker. The text goes to a fresh file that is then
// renamed over the old marker, so that a reader or a crash never meets an empty
// or half-written marker; symbolic links are never followed. False on failure.
bool write_signed_out_at(const std::filesystem::path& dir, std::int64_t value);

}  // namespace tovel::signin::device
