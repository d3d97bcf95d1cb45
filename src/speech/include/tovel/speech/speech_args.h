#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tovel::speech {

// Longest text given to the speech program, in Unicode scalar values.
inline constexpr std::size_t max_speech_chars = 400;

// The first `max_speech_chars` characters of `text` (a shorter text stays whole).
// Counts characters by their UTF-8 lead bytes, so a cut never splits one.
[[nodiscard]] std::string_view cut_speech_text(std::string_view text);

// The value after "-r": the page's rate (1.0 is normal, 2.0 twice as fast) mapped
// onto the client's -100..100 scale. Rates below 0.1 count as 0.1 and rates above
// 2.0 as 2.0, so the result lies in -90..100.
[[nodiscard]] std::string speech_rate_arg(float rate);

// The value after "-l": `lang` up to its first "-" or "_" ("fa-IR" gives "fa").
[[nodiscard]] std::string speech_lang_arg(std::string_view lang);

// The arguments of the speaking run, after the program name: "-r" and the rate,
// "-l" and the language when a language was given (also an empty one), "--", and
// the text as one argument, so that a text beginning with "-" is spoken, never
// read as an option.
[[nodiscard]] std::vector<std::string> speak_args(std::string_view text,
                                                  std::optional<std::string_view> lang, float rate);

}  // namespace tovel::speech
