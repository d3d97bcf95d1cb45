#pragma once

#include <optional>
#include <string_view>

namespace tovel::speech {

// The speech dispatcher's command-line client. Always started by this bare name,
// so that each start finds it again through PATH.
inline constexpr std::string_view speech_program = "spd-say";

// Runs `which spd-say` (output to the null device, input inherited) and waits.
// Looks again on every call, so a client installed or removed while the shell
// runs is seen at the next speak.
[[nodiscard]] std::optional<std::string_view> find_speech_backend();

// Whether native speech exists, as the pages are told: decided by the first
// question and kept for the life of the process. Only the event-loop thread asks,
// so the flags need no lock.
class TtsBackendCache {
 public:
  [[nodiscard]] bool available();

 private:
  bool filled_ = false;
  bool available_ = false;
};

// The one process-wide cache behind `tts_available`.
[[nodiscard]] TtsBackendCache& tts_backend_cache();

}  // namespace tovel::speech
