#include "speech_routes.h"

#include <optional>
#include <string>
#include <string_view>

#include <tovel/framework/command_arg.h>
#include <tovel/framework/invoke.h>
#include <tovel/speech/speech_commands.h>

namespace tovel {

namespace {

void answer(framework::Invoke& call, framework::InvokeResult result) {
  framework::resolve_invoke(std::move(call.resolver), std::move(result));
}

// The arguments in the order the page's interface lists them; the first that cannot be read
// ends the command before anything is looked up or spoken.
framework::InvokeResult speak(const framework::Invoke& call) {
  using framework::command_arg;
  auto text = command_arg<std::string>(call.payload, call.command, "text");
  if (!text) return std::unexpected(std::move(text.error()));
  auto lang = command_arg<std::optional<std::string>>(call.payload, call.command, "lang");
  if (!lang) return std::unexpected(std::move(lang.error()));
  auto rate = command_arg<std::optional<float>>(call.payload, call.command, "rate");
  if (!rate) return std::unexpected(std::move(rate.error()));

  std::optional<std::string_view> language;
  if (*lang) language = **lang;
  if (auto spoken = speech::tts_speak(*text, language, rate->value_or(1.0f)); !spoken) {
    return std::unexpected(std::move(spoken.error()));
  }
  return framework::invoke_response_json(nullptr);
}

}  // namespace

void tts_stop_command(framework::Invoke call) {
  speech::tts_stop();
  answer(call, framework::invoke_response_json(nullptr));
}

void tts_speak_command(framework::Invoke call) { answer(call, speak(call)); }

void tts_available_command(framework::Invoke call) {
  answer(call, framework::invoke_response_json(speech::tts_available()));
}

}  // namespace tovel
