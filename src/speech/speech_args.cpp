/*
 * Builds the argument list for one speaking run from the page's text, language and rate.
 * speak_args joins the rate and language conversions and adds the text as it stands, so the caller
 * cuts it with cut_speech_text beforehand.
 */
#include "tovel/speech/speech_args.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

namespace tovel::speech {
namespace {

bool is_utf8_continuation(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

// Float to int32 the saturating way: out-of-range values stick to the bounds and
// NaN gives 0.
std::int32_t saturating_int32(float value) {
  if (std::isnan(value)) return 0;
  if (value >= 2147483648.0f) return std::numeric_limits<std::int32_t>::max();
  if (value <= -2147483648.0f) return std::numeric_limits<std::int32_t>::min();
  return static_cast<std::int32_t>(value);
}

}  // namespace

std::string_view cut_speech_text(std::string_view text) {
  std::size_t chars = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (is_utf8_continuation(text[i])) continue;
    // Reached only at the first byte of the character after the last allowed one, so the cut never
    // splits a UTF-8 sequence.
    if (chars == max_speech_chars) return text.substr(0, i);
    ++chars;
  }
  return text;
}

std::string speech_rate_arg(float rate) {
  // Computed in 32-bit floating point throughout, like the rate the router read.
  float r = rate;
  // NaN fails both comparisons and passes through; saturating_int32 then turns it into 0, the
  // normal rate.
  if (r < 0.1f) r = 0.1f;
  if (r > 2.0f) r = 2.0f;
  const float v = (r - 1.0f) * 100.0f;
  // A rate of 1.5 gives 50, 0.1 gives -90 and 2.0 gives 100.
  const std::int32_t value = std::clamp(saturating_int32(std::round(v)), -100, 100);
  return std::to_string(value);
}

std::string speech_lang_arg(std::string_view lang) {
  // "pt-BR" gives "pt"; without a separator the whole text is kept.
  return std::string(lang.substr(0, lang.find_first_of("-_")));
}

std::vector<std::string> speak_args(std::string_view text, std::optional<std::string_view> lang,
                                    float rate) {
  std::vector<std::string> args{"-r", speech_rate_arg(rate)};
  if (lang) {
    args.emplace_back("-l");
    args.push_back(speech_lang_arg(*lang));
  }
  // Ends the options, so a text that starts with "-" is still spoken.
  args.emplace_back("--");
  args.emplace_back(text);
  return args;
}

}  // namespace tovel::speech
