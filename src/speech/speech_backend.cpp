/*
 * Finds the speech program by the exit status of `which`, and lets a cache keep the first answer,
 * found or not.
 */
#include "tovel/speech/speech_backend.h"

#include <tovel/process/spawn.h>

namespace tovel::speech {

std::optional<std::string_view> find_speech_backend() {
  const process::Command which{
      .program = "which",
      .args = {std::string(speech_program)},
      .output = process::ChildOutput::null_device,
  };
  const auto status = process::run_process_and_wait(which);
  // A `which` that could not be run counts the same as a missing program.
  if (status && status->success()) return speech_program;
  return std::nullopt;
}

bool TtsBackendCache::available() {
  if (!filled_) {
    available_ = find_speech_backend().has_value();
    filled_ = true;
  }
  return available_;
}

TtsBackendCache& tts_backend_cache() {
  static TtsBackendCache cache;
  return cache;
}

}  // namespace tovel::speech
