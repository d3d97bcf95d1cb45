#include "canonicalize.h"

#include <algorithm>

#include <tovel/url/url.h>

#include "host.h"
#include "percent_encode.h"

namespace tovel::url::detail {
namespace {

// Every run of the basic URL parser drops tabs and newlines first.
std::string without_tab_or_newline(std::string_view value) {
  std::string out;
  out.reserve(value.size());
  for (char c : value) {
    if (c != '\t' && c != '\n' && c != '\r') out += c;
  }
  return out;
}

std::string encoded(std::string_view value, const EncodeSet& set) {
  std::string out;
  append_percent_encoded(out, value, set);
  return out;
}

bool is_dot(std::string_view s) { return s == "." || s == "%2e" || s == "%2E"; }
bool is_dot_dot(std::string_view s) {
  if (s.size() != 2 && s.size() != 4 && s.size() != 6) return false;
  std::string lower;
  for (char c : s) lower += (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c;
  return lower == ".." || lower == ".%2e" || lower == "%2e." || lower == "%2e%2e";
}

}  // namespace

// A scheme as the scheme state reads it: an ASCII letter, then letters, digits, '+', '-', '.'.
bool is_plain_scheme(std::string_view value) {
  const auto letter = [](char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); };
  if (value.empty() || !letter(value.front())) return false;
  return std::ranges::all_of(value, [&](char c) {
    return letter(c) || (c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.';
  });
}

Canonical canonicalize_protocol(std::string_view value) {
  if (value.empty()) return std::string();
  // For such a text the dummy URL below always parses, and its scheme is the text in lower case;
  // every origin rule compiles this way, so the parse is left to the other texts.
  if (is_plain_scheme(value)) {
    std::string scheme(value);
    for (char& c : scheme) c = (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c;
    return scheme;
  }
  const auto url = parse_url(std::string(value) + "://dummy.test");
  if (!url) return std::unexpected("invalid protocol \"" + std::string(value) + "\"");
  return std::string(url->scheme());
}

Canonical canonicalize_username(std::string_view value) { return encoded(value, userinfo_set); }
Canonical canonicalize_password(std::string_view value) { return encoded(value, userinfo_set); }

Canonical canonicalize_hostname(std::string_view value) {
  if (value.empty()) return std::string();
  // The hostname state of a special URL, with that state as the override: the host ends at
  // '/', '?', '#' or '\', and a ':' outside brackets is an error rather than a port.
  const std::string input = without_tab_or_newline(value);
  std::size_t end = 0;
  bool inside_brackets = false;
  for (; end < input.size(); ++end) {
    const char c = input[end];
    if (c == ':' && !inside_brackets) {
      return std::unexpected("invalid hostname \"" + std::string(value) + "\"");
    }
    if (c == '/' || c == '?' || c == '#' || c == '\\') break;
    if (c == '[') inside_brackets = true;
    if (c == ']') inside_brackets = false;
  }
  std::string host;
  if (end == 0 ||
      !append_parsed_host(host, std::string_view(input).substr(0, end), HostKind::domain)) {
    return std::unexpected("invalid hostname \"" + std::string(value) + "\"");
  }
  return host;
}

Canonical canonicalize_ipv6_hostname(std::string_view value) {
  std::string out;
  for (char c : value) {
    if (!is_hex_digit(c) && c != '[' && c != ']' && c != ':') {
      return std::unexpected("invalid IPv6 hostname \"" + std::string(value) + "\"");
    }
    out += (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c;
  }
  return out;
}

Canonical canonicalize_port(std::string_view value) {
  if (value.empty()) return std::string();
  // The port state with an override: leading digits count and the rest is ignored.
  const std::string input = without_tab_or_newline(value);
  uint32_t port = 0;
  std::size_t digits = 0;
  while (digits < input.size() && input[digits] >= '0' && input[digits] <= '9') {
    port = port * 10 + static_cast<uint32_t>(input[digits] - '0');
    if (port > 65535) return std::unexpected("port out of range \"" + std::string(value) + "\"");
    ++digits;
  }
  if (digits == 0) return std::unexpected("invalid port \"" + std::string(value) + "\"");
  return std::to_string(port);
}

Canonical canonicalize_pathname(std::string_view value) {
  if (value.empty()) return std::string();
  // The path state of a URL without a scheme, as the standard runs it from the path start
  // state: "/" separates segments, dot segments resolve, '?' and '#' are only data. A piece
  // without a leading '/' gets a stand-in "/-" so that it is neither prefixed nor read as a
  // dot segment, and the stand-in goes again at the end.
  const bool leading_slash = value.front() == '/';
  const std::string input = (leading_slash ? "" : "/-") + without_tab_or_newline(value);
  std::string path;
  std::size_t start = 1;  // past the first '/', which the path start state consumes
  while (true) {
    const std::size_t slash = input.find('/', start);
    const std::string_view raw = std::string_view(input).substr(
        start, slash == std::string::npos ? std::string::npos : slash - start);
    const std::string segment = encoded(raw, path_set);
    const bool more = slash != std::string::npos;
    if (is_dot_dot(segment)) {
      const std::size_t last = path.rfind('/');
      if (last != std::string::npos) path.resize(last);
      if (!more) path += '/';
    } else if (is_dot(segment)) {
      if (!more) path += '/';
    } else {
      path += '/';
      path += segment;
    }
    if (!more) break;
    start = slash + 1;
  }
  if (!leading_slash) path.erase(0, 2);
  return path;
}

Canonical canonicalize_opaque_pathname(std::string_view value) {
  if (value.empty()) return std::string();
  const std::string input = without_tab_or_newline(value);
  std::string path;
  for (std::size_t i = 0; i < input.size(); ++i) {
    const auto c = static_cast<unsigned char>(input[i]);
    if (c == '?' || c == '#') break;  // the rest would be the query or the fragment
    if (c == ' ') {
      const char next = i + 1 < input.size() ? input[i + 1] : '\0';
      path += (next == '?' || next == '#') ? "%20" : " ";
    } else if (c0_control_set.contains(c)) {
      append_percent_encoded_byte(path, c);
    } else {
      path += static_cast<char>(c);
    }
  }
  return path;
}

Canonical canonicalize_search(std::string_view value) {
  return encoded(without_tab_or_newline(value), query_set);
}

Canonical canonicalize_hash(std::string_view value) {
  return encoded(without_tab_or_newline(value), fragment_set);
}

}  // namespace tovel::url::detail
