#include "tovel/signin_shell/signin_commands.h"

#include <expected>
#include <filesystem>
#include <string>

#include <tovel/build_settings.h>
#include <tovel/framework/command_arg.h>
#include <tovel/framework/invoke.h>
#include <tovel/framework/invoke_response.h>
#include <tovel/framework/runtime.h>
#include <tovel/framework/window.h>
#include <tovel/own_page/own_page.h>
#include <tovel/signin/device_dir.h>
#include <tovel/signin/shared_record.h>
#include <tovel/signin/shared_signin.h>
#include <tovel/signin_shell/last_signed_out_seen.h>
#include <tovel/signin_shell/signin_log.h>
#include <tovel/signin_shell/signin_tasks.h>
#include <tovel/url/url.h>

namespace tovel::signin_shell {
namespace {

namespace fw = tovel::framework;
namespace lib = tovel::signin;

// The rejection for a caller that is not the application's own page. It says no more on
// purpose: a foreign page learns nothing about the device's sign-in.
constexpr std::string_view not_own_page = "no";
// The rejection for a background task that did not come to an end.
constexpr std::string_view worker_failed = "worker";

void answer(fw::Invoke& call, fw::InvokeResult result) {
  fw::resolve_invoke(std::move(call.resolver), std::move(result));
}

void answer_json(fw::Invoke& call, const nlohmann::json& value) {
  answer(call, fw::invoke_response_json(value));
}

void reject(fw::Invoke& call, std::string_view text) {
  answer(call, std::unexpected(std::string(text)));
}

// Runs one background task on the blocking pool and waits for it here, on the worker.
template <typename Task>
auto run_blocking(Task task)
    -> std::expected<typename std::invoke_result_t<Task>::value_type, std::string> {
  auto outcome = fw::spawn_blocking_task(std::move(task)).wait();
  if (!outcome) return std::unexpected(std::string(worker_failed));
  if (!*outcome) return std::unexpected(std::string(lib::signin_failure_word(outcome->error())));
  if constexpr (std::is_void_v<typename std::invoke_result_t<Task>::value_type>) {
    return {};
  } else {
    return **outcome;
  }
}

// Mint and share differ only in their argument and their background task.
template <typename Task>
void store_shared_record_command(fw::Invoke call, std::string_view key, Task task) {
  const auto window = fw::calling_webview_window(call);
  if (!window) return reject(call, fw::framework_error_text(window.error()));
  // The argument comes before the own-page check, so a malformed call gets the argument error
  // from any page.
  auto value = fw::command_arg<std::string>(call.payload, call.command, key);
  if (!value) return reject(call, value.error());
  if (!is_own_page(call)) return reject(call, not_own_page);
  if (!lib::shared_signin_enabled()) return answer_json(call, false);
  auto done = run_blocking([value = std::move(*value), directory = lib::signin_dir(), task] {
    return task(value, directory);
  });
  if (!done) return reject(call, done.error());
  answer_json(call, true);
}

// Both forget commands sign the device out the same way; true when a record was removed.
std::expected<bool, std::string> run_signin_forget() {
  if (!lib::shared_signin_enabled()) return false;
  return run_blocking([directory = lib::signin_dir()] { return signin_forget_task(directory); });
}

}  // namespace

void signin_state_command(fw::Invoke call) {
  const auto window = fw::calling_webview_window(call);
  if (!window) return reject(call, fw::framework_error_text(window.error()));
  if (!is_own_page(call)) return reject(call, not_own_page);
  bool signed_in = false;
  if (lib::shared_signin_enabled()) {
    // A store that cannot be read leaves nothing to sign in with; its error text stays here.
    const auto loaded = lib::load_shared_record(lib::make_shared_signin());
    signed_in = loaded && loaded->has_value();
  }
  answer_json(call, {{"signed_in", signed_in}});
}

void signin_mint_command(fw::Invoke call) {
  store_shared_record_command(std::move(call), "access", signin_mint_task);
}

void signin_share_command(fw::Invoke call) {
  store_shared_record_command(std::move(call), "ticket", signin_adopt_task);
}

void signin_forget_command(fw::Invoke call) {
  const auto removed = run_signin_forget();
  if (!removed) return reject(call, removed.error());
  answer_json(call, *removed);
}

void signin_forget_here_command(fw::Invoke call) {
  const auto window = fw::calling_webview_window(call);
  if (!window) return reject(call, fw::framework_error_text(window.error()));
  if (!is_own_page(call)) return reject(call, not_own_page);
  const auto removed = run_signin_forget();
  if (!removed) return reject(call, removed.error());

  // This page signs itself out below; the watcher must not do it a second time.
  last_signed_out_seen.exchange(lib::read_signed_out_at(lib::signin_dir()));
  signin_log("forget: this app clears its cookies now");
  (void)fw::clear_browsing_data(*window);
  // Always the built-in panel address: a start address from the command line or a hand-off
  // address is not where a signed-out page belongs.
  if (const auto panel = tovel::url::parse_url(tovel::build::panel_url)) {
    (void)fw::navigate_webview(*window, *panel);
  }
  answer_json(call, *removed);
}

}  // namespace tovel::signin_shell
