// Any text, with or without a base: the parser returns a URL or an error and never crashes, and
// the serialisation of a URL parses back to the same URL with the same components.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include <tovel/url/url.h>

namespace {

void require(bool condition) {
  if (!condition) std::abort();
}

void check_round_trip(const tovel::url::Url& url) {
  const auto again = tovel::url::parse_url(url.href());
  require(again.has_value());
  require(again->href() == url.href());
  require(again->scheme() == url.scheme());
  require(again->username() == url.username());
  require(again->password() == url.password());
  require(again->host() == url.host());
  require(again->port() == url.port());
  require(again->pathname() == url.pathname());
  require(again->query() == url.query());
  require(again->fragment() == url.fragment());
  require(again->has_opaque_path() == url.has_opaque_path());
  (void)url.origin();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  // A newline splits the input into a base and a relative reference; tabs and newlines are
  // stripped by the parser anyway, so the whole text is also tried on its own.
  const auto url = tovel::url::parse_url(text);
  if (url) check_round_trip(*url);
  const std::size_t split = text.find('\n');
  if (split != std::string_view::npos) {
    const auto base = tovel::url::parse_url(text.substr(0, split));
    if (base) {
      const auto relative = tovel::url::parse_url(text.substr(split + 1), *base);
      if (relative) check_round_trip(*relative);
    }
  }
  return 0;
}
