#include "update_routes.h"

#include <cstdint>
#include <optional>
#include <string>

#include <tovel/framework/command_arg.h>
#include <tovel/framework/context_arg_texts.h>
#include <tovel/own_page/own_page.h>
#include <tovel/update/delayed_exit.h>
#include <tovel/update/download_slot.h>
#include <tovel/update/update_commands.h>
#include <tovel/update/update_progress.h>
#include <tovel/update/update_texts.h>

#include "command_answer.h"

namespace tovel {
namespace {

using framework::command_arg;

// The context every update command needs. The caller is judged first: these commands hand
// downloaded code to the system to run, so a page other than the application's own is turned
// away before any argument, file or state is looked at.
std::expected<update::DownloadSlot*, std::string> own_page_slot(const framework::Invoke& call,
                                                                std::string_view command) {
  auto window = framework::calling_webview_window(call);
  if (!window) return std::unexpected(framework::framework_error_text(window.error()));
  if (!is_own_page(call)) return std::unexpected(std::string(update::texts::not_own_page));
  auto* slot = framework::managed_state<update::DownloadSlot>(call.app);
  if (slot == nullptr) return std::unexpected(framework::missing_state_text("slot", command));
  return slot;
}

update::ProgressSink progress_to_pages(framework::AppHandle app) {
  return [app = std::move(app)](const update::UpdateProgress& progress) {
    // A page that misses one event sees the next; the chunk itself has succeeded.
    (void)framework::emit_json_text_to_page(app, update::update_progress_event,
                                            update::update_progress_json(progress));
  };
}

update::ExitRequest exit_after_delay(framework::AppHandle app) {
  return [app = std::move(app)] {
    update::start_delayed_exit({
        .post_exit_request =
            [app] {
              return framework::send_to_event_loop(app, framework::ExitRequest{0}).has_value();
            },
        .cleanup_before_exit = [app] { framework::cleanup_before_exit(app); },
    });
  };
}

}  // namespace

void tovel_update_begin(framework::Invoke call) {
  constexpr std::string_view name = "tovel_update_begin";
  auto slot = own_page_slot(call, name);
  if (!slot) return reject(call, std::move(slot.error()));
  auto filename = command_arg<std::string>(call.payload, name, "filename");
  if (!filename) return reject(call, std::move(filename.error()));
  auto total = command_arg<std::optional<std::uint64_t>>(call.payload, name, "total");
  if (!total) return reject(call, std::move(total.error()));
  answer(call, update::tovel_update_begin(update::Caller::own_page, **slot, *filename,
                                          total->value_or(0)));
}

void tovel_update_chunk(framework::Invoke call) {
  constexpr std::string_view name = "tovel_update_chunk";
  auto slot = own_page_slot(call, name);
  if (!slot) return reject(call, std::move(slot.error()));
  auto data = command_arg<std::string>(call.payload, name, "data");
  if (!data) return reject(call, std::move(data.error()));
  answer(call, update::tovel_update_chunk(update::Caller::own_page, **slot, *data,
                                          progress_to_pages(call.app)));
}

void tovel_update_install(framework::Invoke call) {
  auto slot = own_page_slot(call, "tovel_update_install");
  if (!slot) return reject(call, std::move(slot.error()));
  answer(call, update::tovel_update_install(update::Caller::own_page, **slot,
                                            exit_after_delay(call.app)));
}

}  // namespace tovel
