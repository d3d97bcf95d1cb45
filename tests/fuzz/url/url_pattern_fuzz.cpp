// Any text as a URL pattern and as a glob: compiling either gives a pattern or an error, and a
// compiled pattern tests any URL without crashing.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include <tovel/url/glob.h>
#include <tovel/url/url_pattern.h>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const std::size_t split = text.find('\n');
  const std::string_view pattern_text = text.substr(0, split);
  const std::string_view subject =
      split == std::string_view::npos ? std::string_view() : text.substr(split + 1);
  if (const auto pattern = tovel::url::compile_url_pattern(pattern_text)) {
    (void)pattern->test(subject);
    (void)pattern->test(pattern_text);
  }
  if (const auto origin = tovel::url::parse_origin_pattern(pattern_text)) {
    (void)origin->pattern.test(subject);
  }
  if (const auto glob = tovel::url::compile_glob(pattern_text)) {
    (void)glob->matches(subject);
    (void)glob->matches(pattern_text);
  }
  return 0;
}
