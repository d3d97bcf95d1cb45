#include "tovel/speech/speech_commands.h"

#include <tovel/process/spawn.h>
#include <tovel/speech/speech_args.h>
#include <tovel/text/unicode_text.h>

namespace tovel::speech {
namespace {

// `spd-say -C` with this process's own standard streams, waited for; what it
// reports does not matter, speech is either silenced or there was none.
void cancel_speech(std::string_view backend) {
  const process::Command cancel{
      .program = std::string(backend),
      .args = {"-C"},
      .output = process::ChildOutput::inherit,
  };
  (void)process::run_process_and_wait(cancel);
}

}  // namespace

bool tts_available(TtsBackendCache& cache) { return cache.available(); }

void tts_stop() {
  if (const auto backend = find_speech_backend()) cancel_speech(*backend);
}

std::expected<void, std::string> tts_speak(std::string_view text,
                                           std::optional<std::string_view> lang, float rate) {
  const auto backend = find_speech_backend();
  if (!backend) return std::unexpected(std::string(no_backend_text));

  const std::string_view cut = cut_speech_text(text);
  // Blank text leaves whatever is being spoken alone.
  if (tovel::text::is_blank(cut)) return {};

  // A new speak always replaces the one before it.
  cancel_speech(*backend);

  const process::Command speak{
      .program = std::string(*backend),
      .args = speak_args(cut, lang, rate),
      .output = process::ChildOutput::null_device,
  };
  if (auto started = process::spawn_process(speak); !started) {
    return std::unexpected(started.error().display_text());
  }
  return {};
}

}  // namespace tovel::speech
