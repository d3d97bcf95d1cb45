#pragma once

#include <expected>
#include <optional>
#include <string>
#include <string_view>

#include <tovel/speech/speech_backend.h>

namespace tovel::speech {

inline constexpr std::string_view no_backend_text = "no tts backend";

// Whether the shell can speak, decided once per process (see TtsBackendCache).
// Never fails.
[[nodiscard]] bool tts_available(TtsBackendCache& cache = tts_backend_cache());

// Silences current speech: `spd-say -C`, waited for, with this process's standard
// streams. Every outcome is ignored; never fails.
void tts_stop();

// Speaks the first 400 characters of `text` and returns without waiting for the
// speech to end. Looks the backend up first ("no tts backend" when missing, also
// for an empty text). A blank text then does nothing at all, not even the cancel.
// Otherwise current speech is cancelled (waited for), and the speaking run is
// started with its output on the null device. A failed start answers the system
// error's display text. `rate` as the router read it (1.0 when absent).
[[nodiscard]] std::expected<void, std::string> tts_speak(std::string_view text,
                                                         std::optional<std::string_view> lang,
                                                         float rate);

}  // namespace tovel::speech
