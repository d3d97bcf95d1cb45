// Commands that rest on the own-page rule alone: the gate shows the calling window, ready tells
// the page whether the shell accepts it as its own page. Both answer the call themselves and run
// on the main thread.
#pragma once

#include <string_view>

#include <tovel/framework/invoke_fwd.h>

namespace tovel {

inline constexpr std::string_view gate_refusal_text = "gate: not the application's own page";
inline constexpr std::string_view ready_refusal_text = "ready: not the application's own page";

// tovel_gate_open and tovel_gate_show: shows the calling window; null.
void tovel_gate_open(framework::Invoke call);
// tovel_app_ready: changes nothing; null.
void tovel_app_ready(framework::Invoke call);

}  // namespace tovel
