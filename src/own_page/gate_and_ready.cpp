#include "tovel/own_page/gate_and_ready.h"

#include <tovel/framework/invoke.h>
#include <tovel/own_page/own_page.h>

namespace tovel {

namespace {

void fail_with(framework::Invoke& call, std::string text) {
  framework::resolve_invoke(std::move(call.resolver), std::unexpected(std::move(text)));
}

void answer_null(framework::Invoke& call) {
  framework::resolve_invoke(std::move(call.resolver), framework::invoke_response_json(nullptr));
}

}  // namespace

void tovel_gate_open(framework::Invoke call) {
  auto window = framework::calling_webview_window(call);
  if (!window) return fail_with(call, framework::framework_error_text(window.error()));
  if (!is_own_page(call)) return fail_with(call, std::string(gate_refusal_text));
  // Only shown: the page asked for no focus, size or position change.
  if (auto shown = framework::window_show(*window); !shown) {
    return fail_with(call, framework::framework_error_text(shown.error()));
  }
  answer_null(call);
}

void tovel_app_ready(framework::Invoke call) {
  auto window = framework::calling_webview_window(call);
  if (!window) return fail_with(call, framework::framework_error_text(window.error()));
  if (!is_own_page(call)) return fail_with(call, std::string(ready_refusal_text));
  answer_null(call);
}

}  // namespace tovel
