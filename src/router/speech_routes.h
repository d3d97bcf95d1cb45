// The speech commands as the router runs them: each reads its arguments, calls the speech
// library and answers the call once. Main thread; they hold it up while `which` and the cancel
// run of the speech program are waited for.
#pragma once

#include <tovel/framework/invoke_fwd.h>

namespace tovel {

// tts_stop: silences current speech; always null.
void tts_stop_command(framework::Invoke call);
// tts_speak: "text", then "lang" and "rate" (1.0 when absent or null); null, or the speech
// library's failure text.
void tts_speak_command(framework::Invoke call);
// tts_available: true or false, decided once per process.
void tts_available_command(framework::Invoke call);

}  // namespace tovel
