/*
 * Compiles URL patterns into lists of fixed texts and "*" wildcards and tests URLs against them,
 * one component at a time. compile_url_pattern fills in a UrlPatternInit, then has
 * PatternCompiler::compile turn each of the eight fields into a PatternComponent; the string form
 * and parse_origin_pattern first split their input into such an init. The components are stored by
 * position, and UrlPattern::test reads them by the same positions. Compile failures come back as
 * strings.
 */
#include "tovel/url/url_pattern.h"

#include <array>
#include <charconv>

#include "canonicalize.h"
#include "pattern_compile.h"
#include "pattern_parser.h"

namespace tovel::url {

using detail::Modifier;
using detail::PartType;

std::expected<PatternComponent, std::string> PatternCompiler::compile(
    std::string_view input, detail::EncodingCallback encode,
    const detail::PatternOptions& options) {
  auto parts = detail::parse_pattern_string(input, options, encode);
  if (!parts) return std::unexpected(parts.error());
  PatternComponent component;
  for (const detail::Part& part : *parts) {
    // A name that starts with a digit is taken as the number of an unnamed group, so only other
    // names count as written in the pattern.
    const bool custom_name = !part.name.empty() && !(part.name[0] >= '0' && part.name[0] <= '9');
    // Only what matches exactly as written is accepted: everything else would need a
    // regular-expression engine, and reading it approximately could admit more than intended.
    if (part.modifier != Modifier::none) {
      return std::unexpected("modifiers ('?', '*', '+' after a group) are not supported");
    }
    if (custom_name) return std::unexpected("named groups (\":name\") are not supported");
    if (part.type == PartType::regexp || part.type == PartType::segment_wildcard) {
      return std::unexpected("regular-expression groups (\"(...)\") are not supported");
    }
    // Text joins the fixed piece before it, and a wildcard after a wildcard is dropped, so pieces_
    // strictly alternates, as matches() needs. For example, "/a" and then a wildcard with prefix
    // "/" become "/a/" and one wildcard.
    const auto add_text = [&](const std::string& text) {
      if (text.empty()) return;
      if (!component.pieces_.empty() && !component.pieces_.back().wildcard) {
        component.pieces_.back().text += text;
      } else {
        component.pieces_.push_back({text, false});
      }
    };
    if (part.type == PartType::fixed_text) {
      add_text(part.value);
      continue;
    }
    add_text(part.prefix);
    if (component.pieces_.empty() || !component.pieces_.back().wildcard) {
      component.pieces_.push_back({"", true});
    }
    add_text(part.suffix);
  }
  component.pattern_ = detail::generate_pattern_string(*parts, options);
  return component;
}

bool PatternComponent::matches(std::string_view text) const {
  const std::size_t n = pieces_.size();
  if (n == 0) return text.empty();
  // A lone fixed piece is compared here because further down it would be front and back at once
  // and be taken as both prefix and suffix.
  if (n == 1 && !pieces_[0].wildcard) return text == pieces_[0].text;
  // Pieces alternate between fixed text and wildcards. With "*" as the only wildcard, taking
  // each inner fixed text at its first occurrence is never worse than a later one.
  std::size_t first = 0;
  std::size_t last = n;
  std::size_t begin = 0;
  std::size_t end = text.size();
  if (!pieces_.front().wildcard) {
    const std::string& prefix = pieces_.front().text;
    if (!text.starts_with(prefix)) return false;
    begin = prefix.size();
    first = 1;
  }
  if (!pieces_.back().wildcard) {
    const std::string& suffix = pieces_.back().text;
    // The length check keeps prefix and suffix from sharing characters: "ab*ba" must not match
    // "aba", where only one character is left after "ab".
    if (end - begin < suffix.size() || !text.ends_with(suffix)) return false;
    end -= suffix.size();
    last = n - 1;
  }
  for (std::size_t i = first; i < last; ++i) {
    if (pieces_[i].wildcard) continue;
    const std::string& piece = pieces_[i].text;
    // The search stops before the suffix and starts after the last match, so "a*b*b" rejects "ab":
    // once 'a' and the suffix 'b' are taken, nothing is left for the inner 'b'.
    const std::size_t found = text.substr(0, end).find(piece, begin);
    if (found == std::string_view::npos) return false;
    begin = found + piece.size();
  }
  return true;
}

namespace detail {

// A pattern counts as special if it could match even one special scheme, so "*" and "http*" do.
bool matches_special_scheme(const PatternComponent& protocol) {
  for (std::string_view scheme : {"ftp", "file", "http", "https", "ws", "wss"}) {
    if (protocol.matches(scheme)) return true;
  }
  return false;
}

}  // namespace detail

bool UrlPattern::test(const Url& url) const {
  // Absent parts are tested as empty text: a null port leaves port_length at 0, which matches ""
  // or "*" but not "80".
  char port[8];
  std::size_t port_length = 0;
  if (url.port()) {
    port_length =
        static_cast<std::size_t>(std::to_chars(port, port + sizeof port, *url.port()).ptr - port);
  }
  return components_[0].matches(url.scheme()) && components_[1].matches(url.username()) &&
         components_[2].matches(url.password()) &&
         components_[3].matches(url.host().value_or(std::string_view())) &&
         components_[4].matches(std::string_view(port, port_length)) &&
         components_[5].matches(url.pathname()) &&
         components_[6].matches(url.query().value_or(std::string_view())) &&
         components_[7].matches(url.fragment().value_or(std::string_view()));
}

bool UrlPattern::test(std::string_view input) const {
  const auto url = parse_url(input);
  // Input that does not parse without a base matches no pattern, not even one made of wildcards.
  return url && test(*url);
}

namespace {

bool is_default_port(std::string_view scheme, std::string_view port) {
  int default_port = -1;
  if (scheme == "ftp") default_port = 21;
  if (scheme == "http" || scheme == "ws") default_port = 80;
  if (scheme == "https" || scheme == "wss") default_port = 443;
  if (default_port < 0 || port.empty()) return false;
  unsigned value = 0;
  for (char c : port) {
    if (c < '0' || c > '9') return false;
    value = value * 10 + static_cast<unsigned>(c - '0');
    // Stops before value can overflow on a long digit string.
    if (value > 65535) return false;
  }
  return static_cast<int>(value) == default_port;
}

bool hostname_pattern_is_ipv6(std::string_view input) {
  if (input.size() < 2) return false;
  if (input[0] == '[') return true;
  // The bracket may stand behind a group opener or an escape, as in "{[::1]}" or "\[::1]".
  return (input[0] == '{' || input[0] == '\\') && input[1] == '[';
}

}  // namespace

std::expected<UrlPattern, std::string> compile_url_pattern(const UrlPatternInit& init) {
  UrlPatternInit processed = init;
  // The pattern form of "process a URLPatternInit": only the separators come off.
  if (processed.protocol && processed.protocol->ends_with(':')) processed.protocol->pop_back();
  if (processed.search && processed.search->starts_with('?')) processed.search->erase(0, 1);
  if (processed.hash && processed.hash->starts_with('#')) processed.hash->erase(0, 1);
  for (auto* field :
       {&processed.protocol, &processed.username, &processed.password, &processed.hostname,
        &processed.port, &processed.pathname, &processed.search, &processed.hash}) {
    // A field left out accepts anything, while one given as "" accepts only an empty component.
    if (!*field) *field = "*";
  }
  // The parser does not store a scheme's default port, so "443" for https would match nothing; it
  // becomes "", which matches the unset port. A protocol such as "http*" is not equal to a known
  // scheme and keeps its port.
  if (is_default_port(*processed.protocol, *processed.port)) processed.port = "";

  using namespace detail;
  struct Spec {
    const char* name;
    // A reference into processed, which therefore has to outlive the Spec.
    const std::string& value;
    EncodingCallback encode;
    const PatternOptions& options;
  };
  UrlPattern pattern;
  const auto compile_into = [&](std::size_t index,
                                const Spec& spec) -> std::expected<void, std::string> {
    auto component = PatternCompiler::compile(spec.value, spec.encode, spec.options);
    if (!component) return std::unexpected(std::string(spec.name) + ": " + component.error());
    PatternCompiler::component(pattern, index) = std::move(*component);
    return {};
  };
  // The protocol comes first: whether it matches a special scheme decides how the pathname
  // is read.
  if (auto r = compile_into(
          0, {"protocol", *processed.protocol, canonicalize_protocol, default_options});
      !r) {
    return std::unexpected(r.error());
  }
  const bool special = matches_special_scheme(PatternCompiler::component(pattern, 0));
  const Spec rest[] = {
      {"username", *processed.username, canonicalize_username, default_options},
      {"password", *processed.password, canonicalize_password, default_options},
      {"hostname", *processed.hostname,
       hostname_pattern_is_ipv6(*processed.hostname) ? canonicalize_ipv6_hostname
                                                     : canonicalize_hostname,
       hostname_options},
      {"port", *processed.port, canonicalize_port, default_options},
      {"pathname", *processed.pathname,
       special ? canonicalize_pathname : canonicalize_opaque_pathname,
       special ? pathname_options : default_options},
      {"search", *processed.search, canonicalize_search, default_options},
      {"hash", *processed.hash, canonicalize_hash, default_options},
  };
  for (std::size_t i = 0; i < std::size(rest); ++i) {
    // The protocol holds index 0, so rest[i] goes to i + 1; the order of rest has to follow the
    // positions that UrlPattern::test reads.
    if (auto r = compile_into(i + 1, rest[i]); !r) return std::unexpected(r.error());
  }
  return pattern;
}

std::expected<UrlPattern, std::string> compile_url_pattern(std::string_view constructor_string) {
  auto init = parse_constructor_string(constructor_string);
  if (!init) return std::unexpected(init.error());
  // Without a base URL there is nothing to resolve a relative pattern against.
  if (!init->protocol) return std::unexpected("a pattern without a base URL needs a protocol");
  return compile_url_pattern(*init);
}

std::expected<OriginPattern, std::string> parse_origin_pattern(std::string_view rule) {
  auto init = parse_constructor_string(rule);
  if (!init) return std::unexpected(init.error());
  if (!init->protocol) return std::unexpected("an origin rule needs a protocol");
  if (!init->search || init->search->empty()) init->search = "*";
  if (!init->hash || init->hash->empty()) init->hash = "*";
  // A rule whose path is absent, empty or just "/" covers every path, as a bare "/" would
  // otherwise match only the root. A longer path such as "/app" is kept and still restricts the
  // rule.
  if (!init->pathname || init->pathname->empty() || *init->pathname == "/") init->pathname = "*";
  auto pattern = compile_url_pattern(*init);
  if (!pattern) return std::unexpected(pattern.error());
  return OriginPattern{std::move(*pattern), std::string(rule)};
}

}  // namespace tovel::url
