// The basic URL parser of the WHATWG URL Standard, without state override (the URL-pattern
// canonicalisers in canonicalize.cpp cover the overrides they need).
#include "url_parser.h"

#include <string>
#include <string_view>

#include <tovel/url/url.h>

#include "host.h"
#include "percent_encode.h"
#include "url_record.h"
#include "utf8.h"

namespace tovel::url::detail {
namespace {

// What the parser expects at its current position. done is added to the standard's states: run()
// loops until a step sets it, and handlers set it when the input is used up.
enum class State {
  scheme_start,
  scheme,
  no_scheme,
  special_relative_or_authority,
  path_or_authority,
  relative,
  relative_slash,
  special_authority_slashes,
  special_authority_ignore_slashes,
  authority,
  host,
  port,
  file,
  file_slash,
  file_host,
  path_start,
  path,
  opaque_path,
  query,
  fragment,
  done,
};

bool is_ascii_alpha(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool is_ascii_digit(char c) { return c >= '0' && c <= '9'; }
char ascii_lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c; }

bool is_windows_drive_letter(std::string_view s) {
  return s.size() == 2 && is_ascii_alpha(s[0]) && (s[1] == ':' || s[1] == '|');
}

// A drive letter counts only as a whole segment: "C|/x" and "C:" qualify, "C:x" does not.
bool starts_with_windows_drive_letter(std::string_view s) {
  if (s.size() < 2 || !is_windows_drive_letter(s.substr(0, 2))) return false;
  if (s.size() == 2) return true;
  const char third = s[2];
  return third == '/' || third == '\\' || third == '?' || third == '#';
}

// Only a is lowered, so b has to be given in lower case.
bool is_ascii_case_insensitive(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (ascii_lower(a[i]) != b[i]) return false;
  }
  return true;
}

bool is_single_dot_segment(std::string_view s) {
  return s == "." || is_ascii_case_insensitive(s, "%2e");
}

bool is_double_dot_segment(std::string_view s) {
  return s == ".." || is_ascii_case_insensitive(s, ".%2e") ||
         is_ascii_case_insensitive(s, "%2e.") || is_ascii_case_insensitive(s, "%2e%2e");
}

// Removes leading and trailing C0 controls and spaces and every tab and newline, and replaces
// ill-formed UTF-8; returns a view of input itself when nothing needs changing.
std::string_view clean_input(std::string_view input, std::string& scratch) {
  std::size_t begin = 0;
  std::size_t end = input.size();
  while (begin < end && static_cast<unsigned char>(input[begin]) <= 0x20) ++begin;
  while (end > begin && static_cast<unsigned char>(input[end - 1]) <= 0x20) --end;
  std::string_view trimmed = input.substr(begin, end - begin);
  bool has_tab_or_newline = false;
  bool has_non_ascii = false;
  for (unsigned char c : trimmed) {
    has_tab_or_newline |= (c == '\t' || c == '\n' || c == '\r');
    has_non_ascii |= c >= 0x80;
  }
  // The result points into input or scratch, so both have to stay unchanged while the parser reads
  // it.
  if (!has_tab_or_newline && (!has_non_ascii || is_valid_utf8(trimmed))) return trimmed;
  scratch.clear();
  for (char c : trimmed) {
    if (c != '\t' && c != '\n' && c != '\r') scratch += c;
  }
  if (has_non_ascii && !is_valid_utf8(scratch)) scratch = sanitize_utf8(scratch);
  return scratch;
}

// A single-use state machine over the cleaned input. A step looks at the byte at p_, moves p_ on
// where it consumes input, fills fields of url_ and picks the next state_. Text is percent-encoded
// as it is copied. url_ must be cleared beforehand because handlers append to it; after an error
// it is left half filled.
class Parser {
 public:
  Parser(std::string_view input, const Url* base, UrlRecord& url)
      : in_(input), base_(base), url_(url) {}

  std::expected<void, ParseError> run();

 private:
  // Returns int so that -1 can mean the end of input. Without the cast to unsigned char, a byte
  // 0xFF could come out as -1 and look like the end.
  int c() const { return p_ < in_.size() ? static_cast<unsigned char>(in_[p_]) : -1; }
  bool at_end() const { return p_ >= in_.size(); }
  std::string_view remaining() const { return p_ + 1 <= in_.size() ? in_.substr(p_ + 1) : ""; }
  bool is_separator(int ch) const { return ch == '/' || (url_.special && ch == '\\'); }
  // The characters that end an authority, a host or a port.
  bool ends_authority(int ch) const {
    return ch == -1 || ch == '/' || ch == '?' || ch == '#' || (url_.special && ch == '\\');
  }

  // Moves past the '?' or '#' that opens the query or the fragment.
  void start_query() {
    url_.has_query = true;
    ++p_;
    state_ = State::query;
  }
  void start_fragment() {
    url_.has_fragment = true;
    ++p_;
    state_ = State::fragment;
  }
  bool take_base_path_and_query();

  std::expected<void, ParseError> authority();
  std::expected<void, ParseError> host();
  std::expected<void, ParseError> port();
  std::expected<void, ParseError> file_host();
  void path();
  void opaque_path();
  void query();
  void fragment();
  void file_state();

  std::string_view in_;
  const Url* base_;
  UrlRecord& url_;
  std::size_t p_ = 0;
  State state_ = State::scheme_start;
};

std::expected<void, ParseError> Parser::run() {
  std::size_t scheme_begin = 0;
  while (state_ != State::done) {
    switch (state_) {
      case State::scheme_start:
        if (!at_end() && is_ascii_alpha(in_[p_])) {
          scheme_begin = p_;
          ++p_;
          state_ = State::scheme;
        } else {
          state_ = State::no_scheme;
        }
        break;

      case State::scheme: {
        while (!at_end()) {
          const char ch = in_[p_];
          if (!(is_ascii_alpha(ch) || is_ascii_digit(ch) || ch == '+' || ch == '-' || ch == '.')) {
            break;
          }
          ++p_;
        }
        if (c() != ':') {
          // Not a scheme after all: "a/b" read 'a' and met '/', so the text is read again from the
          // start as a relative reference.
          p_ = 0;
          state_ = State::no_scheme;
          break;
        }
        std::string& scheme = url_.scheme;
        scheme.clear();
        for (char ch : in_.substr(scheme_begin, p_ - scheme_begin)) scheme += ascii_lower(ch);
        // Has to come before the branches, which depend on special. "mailto:x" ends in the opaque
        // branch, "foo:/x" in path_or_authority, and "http:x" in special_authority_slashes unless
        // the base is http too.
        url_.set_scheme(scheme);
        ++p_;  // past ':'
        if (url_.is_file()) {
          state_ = State::file;
        } else if (url_.special && base_ != nullptr && base_->scheme() == url_.scheme) {
          state_ = State::special_relative_or_authority;
        } else if (url_.special) {
          state_ = State::special_authority_slashes;
        } else if (c() == '/') {
          state_ = State::path_or_authority;
          ++p_;
        } else {
          url_.opaque_path = true;
          url_.path.clear();
          state_ = State::opaque_path;
        }
        break;
      }

      case State::no_scheme:
        // A base with an opaque path has no segments to resolve against, so only a fragment can be
        // applied to it; even an empty reference fails.
        if (base_ == nullptr || (base_->has_opaque_path() && c() != '#')) {
          return std::unexpected(ParseError::missing_scheme_non_relative_url);
        }
        if (base_->has_opaque_path()) {
          url_.set_scheme(base_->scheme());
          copy_path(url_, *base_);
          copy_query(url_, *base_);
          start_fragment();
        } else if (base_->scheme() != "file") {
          state_ = State::relative;
        } else {
          state_ = State::file;
        }
        break;

      case State::special_relative_or_authority:
        // With the base's own scheme, only "//" starts a new authority; "http:x" and "http:/x" are
        // relative to an http base.
        if (c() == '/' && remaining().starts_with('/')) {
          p_ += 2;
          state_ = State::special_authority_ignore_slashes;
        } else {
          state_ = State::relative;
        }
        break;

      case State::path_or_authority:
        // One slash is already consumed. path() writes its own leading '/', so "foo:/bar" still
        // gives "/bar".
        if (c() == '/') {
          ++p_;
          state_ = State::authority;
        } else {
          state_ = State::path;
        }
        break;

      case State::relative:
        url_.set_scheme(base_->scheme());
        if (c() == '/' || (url_.special && c() == '\\')) {
          ++p_;
          state_ = State::relative_slash;
          break;
        }
        copy_scheme_and_authority(url_, *base_);
        // Against "/a/b", the reference "c" drops "/b" and becomes "/a/c"; "?q" keeps "/a/b"
        // whole.
        if (take_base_path_and_query()) url_.shorten_path();
        break;

      case State::relative_slash:
        if (url_.special && (c() == '/' || c() == '\\')) {
          ++p_;
          state_ = State::special_authority_ignore_slashes;
        } else if (c() == '/') {
          ++p_;
          state_ = State::authority;
        } else {
          // One slash only: the base's authority stays, but its path is not copied, so "/x"
          // replaces it whole.
          copy_scheme_and_authority(url_, *base_);
          state_ = State::path;
        }
        break;

      case State::special_authority_slashes:
        if (c() == '/' && remaining().starts_with('/')) p_ += 2;
        state_ = State::special_authority_ignore_slashes;
        break;

      case State::special_authority_ignore_slashes:
        while (c() == '/' || c() == '\\') ++p_;
        state_ = State::authority;
        break;

      case State::authority:
        if (auto r = authority(); !r) return r;
        break;
      case State::host:
        if (auto r = host(); !r) return r;
        break;
      case State::port:
        if (auto r = port(); !r) return r;
        break;
      case State::file:
        file_state();
        break;

      case State::file_slash:
        if (c() == '/' || c() == '\\') {
          ++p_;
          state_ = State::file_host;
          break;
        }
        if (base_ != nullptr && base_->scheme() == "file") {
          copy_host(url_, *base_);
          const std::string_view base_path = base_->pathname();
          // Searching from 1 skips the leading slash: "/C:/a" gives second = 3 and the first
          // segment "/C:". With no second slash the whole path is taken.
          const std::size_t second = base_path.find('/', 1);
          const std::string_view first_segment = base_path.substr(0, second);
          if (!starts_with_windows_drive_letter(in_.substr(p_)) &&
              is_normalized_drive_segment(first_segment)) {
            // A reference like "/x" stays on the base's drive and yields "/C:/x", unless it names
            // a drive itself. path_segments is set to match, so path() does not treat the next
            // segment as the first.
            url_.path.assign(first_segment);
            url_.path_segments = 1;
          }
        }
        state_ = State::path;
        break;

      case State::file_host:
        if (auto r = file_host(); !r) return r;
        break;

      case State::path_start:
        if (url_.special) {
          if (c() == '/' || c() == '\\') ++p_;
          state_ = State::path;
        } else if (c() == '?') {
          start_query();
        } else if (c() == '#') {
          start_fragment();
        } else if (!at_end()) {
          if (c() == '/') ++p_;
          state_ = State::path;
        } else {
          state_ = State::done;
        }
        break;

      case State::path:
        path();
        break;
      case State::opaque_path:
        opaque_path();
        break;
      case State::query:
        query();
        break;
      case State::fragment:
        fragment();
        break;
      case State::done:
        break;
    }
  }
  return {};
}

std::expected<void, ParseError> Parser::authority() {
  std::size_t end = p_;
  while (!ends_authority(end < in_.size() ? static_cast<unsigned char>(in_[end]) : -1)) ++end;
  const std::string_view authority = in_.substr(p_, end - p_);
  // In "a@b:c@h" the last '@' is at 5, so the username becomes "a%40b", the password "c" and the
  // host "h".
  const std::size_t at = authority.rfind('@');
  if (at != std::string_view::npos) {
    // Every '@' but the last belongs to the credentials, and the first ':' splits them.
    const std::string_view credentials = authority.substr(0, at);
    const std::size_t colon = credentials.find(':');
    append_percent_encoded(url_.username, credentials.substr(0, colon), userinfo_set);
    if (colon != std::string_view::npos) {
      append_percent_encoded(url_.password, credentials.substr(colon + 1), userinfo_set);
    }
    p_ += at + 1;
    if (p_ == end) return std::unexpected(ParseError::host_missing);
  }
  state_ = State::host;
  return {};
}

std::expected<void, ParseError> Parser::host() {
  const std::size_t begin = p_;
  bool inside_brackets = false;
  while (!at_end()) {
    const char ch = in_[p_];
    // Colons inside brackets belong to an IPv6 address: "[::1]:80" stops at the colon after ']'.
    if (ch == ':' && !inside_brackets) break;
    if (ends_authority(static_cast<unsigned char>(ch))) break;
    if (ch == '[') inside_brackets = true;
    if (ch == ']') inside_brackets = false;
    ++p_;
  }
  const std::string_view buffer = in_.substr(begin, p_ - begin);
  const bool port_follows = c() == ':';
  if (buffer.empty() && (port_follows || url_.special)) {
    return std::unexpected(ParseError::host_missing);
  }
  url_.host.clear();
  if (auto parsed =
          append_parsed_host(url_.host, buffer, url_.special ? HostKind::domain : HostKind::opaque);
      !parsed) {
    return std::unexpected(parsed.error());
  }
  url_.has_host = true;
  if (port_follows) {
    ++p_;
    state_ = State::port;
  } else {
    state_ = State::path_start;
  }
  return {};
}

std::expected<void, ParseError> Parser::port() {
  const std::size_t begin = p_;
  uint32_t value = 0;
  bool out_of_range = false;
  while (!at_end() && is_ascii_digit(in_[p_])) {
    value = value * 10 + static_cast<uint32_t>(in_[p_] - '0');
    // Pinning value at 65536 keeps it out of range and stops overflow: one more digit gives at
    // most 655369. The digits are still read to the end, so "99999x" reports port_invalid, not
    // port_out_of_range.
    if (value > 65535) {
      out_of_range = true;
      value = 65536;
    }
    ++p_;
  }
  if (!ends_authority(c())) return std::unexpected(ParseError::port_invalid);
  // No digits, as in "h:/", leaves the port unset. The scheme's default port is not stored either,
  // so a URL with it equals one without.
  if (p_ > begin) {
    if (out_of_range) return std::unexpected(ParseError::port_out_of_range);
    if (static_cast<int>(value) == url_.default_port) {
      url_.port.reset();
    } else {
      url_.port = static_cast<uint16_t>(value);
    }
  }
  state_ = State::path_start;
  return {};
}

void Parser::file_state() {
  // Also reached without a scheme in the input, through a file base, so the scheme is set here
  // too. The host starts as empty, not null.
  url_.set_scheme("file");
  url_.has_host = true;
  url_.host.clear();
  if (c() == '/' || c() == '\\') {
    ++p_;
    state_ = State::file_slash;
    return;
  }
  if (base_ == nullptr || base_->scheme() != "file") {
    state_ = State::path;
    return;
  }
  copy_host(url_, *base_);
  if (!take_base_path_and_query()) return;
  // "file:C:/x" against a base on drive D must not land below the base's directories, so the
  // copied path is dropped instead of shortened.
  if (!starts_with_windows_drive_letter(in_.substr(p_))) {
    url_.shorten_path();
  } else {
    url_.path.clear();
    url_.path_segments = 0;
  }
}

// A relative reference keeps the base's path and query until it gives its own: a query or a
// fragment replaces only what it names, anything else is a path relative to the base's.
// Returns true in that last case, where the caller trims the copied path its own way.
bool Parser::take_base_path_and_query() {
  // The base's fragment is never copied, so an empty reference gives the base without it.
  copy_path(url_, *base_);
  copy_query(url_, *base_);
  if (c() == '?') {
    // query() appends, so the base's query has to go first.
    url_.query.clear();
    start_query();
  } else if (c() == '#') {
    start_fragment();
  } else if (!at_end()) {
    url_.has_query = false;
    url_.query.clear();
    state_ = State::path;
    return true;
  } else {
    state_ = State::done;
  }
  return false;
}

std::expected<void, ParseError> Parser::file_host() {
  const std::size_t begin = p_;
  // ':' does not end the host here, as a file URL has no port, so "C:" arrives whole for the
  // drive-letter check.
  while (!at_end()) {
    const char ch = in_[p_];
    if (ch == '/' || ch == '\\' || ch == '?' || ch == '#') break;
    ++p_;
  }
  const std::string_view buffer = in_.substr(begin, p_ - begin);
  if (is_windows_drive_letter(buffer)) {
    // The drive letter is the first path segment, not a host.
    p_ = begin;
    state_ = State::path;
    return {};
  }
  url_.has_host = true;
  url_.host.clear();
  if (!buffer.empty()) {
    if (auto parsed = append_parsed_host(url_.host, buffer, HostKind::domain); !parsed) {
      return std::unexpected(parsed.error());
    }
    if (url_.host == "localhost") url_.host.clear();
  }
  state_ = State::path_start;
  return {};
}

// Handles one segment per pass, building it directly in path and judging it afterwards, so that a
// dot segment can be cut off again. path may already hold the trimmed base path, and path_segments
// has to stay in step with it.
void Parser::path() {
  std::string& path = url_.path;
  while (true) {
    const std::size_t segment_start = path.size();
    path += '/';
    std::size_t run = p_;
    while (!at_end()) {
      const auto ch = static_cast<unsigned char>(in_[p_]);
      if (ch == '/' || ch == '?' || ch == '#' || (ch == '\\' && url_.special)) break;
      if (path_set.contains(ch)) {
        path.append(in_, run, p_ - run);
        append_percent_encoded_byte(path, ch);
        run = p_ + 1;
      }
      ++p_;
    }
    path.append(in_, run, p_ - run);
    const int terminator = c();
    const bool slash = terminator == '/' || (url_.special && terminator == '\\');
    // A view into path's buffer: no branch reads it after changing path.
    const std::string_view segment = std::string_view(path).substr(segment_start + 1);
    // After "/a/b", a segment ".." is cut and shorten_path leaves "/a". If a slash follows, the
    // next pass adds its own '/'; at the end an empty segment is added, giving "/a/".
    if (is_double_dot_segment(segment)) {
      path.resize(segment_start);
      url_.shorten_path();
      if (!slash) {
        path += '/';
        ++url_.path_segments;
      }
    } else if (is_single_dot_segment(segment)) {
      path.resize(segment_start);
      if (!slash) {
        path += '/';
        ++url_.path_segments;
      }
    } else {
      // Only the first segment of a file URL can be a drive. "C|" is stored as "/C:"; the index +
      // 2 steps over the slash and the letter.
      if (url_.is_file() && url_.path_segments == 0 && is_windows_drive_letter(segment)) {
        path[segment_start + 2] = ':';
      }
      ++url_.path_segments;
    }
    if (slash) {
      // The next pass runs even if nothing follows, which is how "/a/" gets its empty last
      // segment.
      ++p_;
      continue;
    }
    if (terminator == '?') {
      start_query();
    } else if (terminator == '#') {
      start_fragment();
    } else {
      state_ = State::done;
    }
    return;
  }
}

void Parser::opaque_path() {
  std::string& path = url_.path;
  while (!at_end()) {
    const auto ch = static_cast<unsigned char>(in_[p_]);
    if (ch == '?') {
      start_query();
      return;
    }
    if (ch == '#') {
      start_fragment();
      return;
    }
    // A space stays raw unless '?' or '#' comes right after it: "a b ?q" gives the path "a b%20".
    // Left raw, it would be trimmed on reparsing once the query is removed. clean_input already
    // trims spaces at the end of the input.
    if (ch == ' ') {
      const int next = p_ + 1 < in_.size() ? in_[p_ + 1] : -1;
      path += (next == '?' || next == '#') ? "%20" : " ";
    } else if (c0_control_set.contains(ch)) {
      append_percent_encoded_byte(path, ch);
    } else {
      path += static_cast<char>(ch);
    }
    ++p_;
  }
  state_ = State::done;
}

void Parser::query() {
  const std::size_t hash = in_.find('#', p_);
  const std::size_t end = hash == std::string_view::npos ? in_.size() : hash;
  // The special set also encodes the apostrophe: "it's" becomes "it%27s" in an http URL and stays
  // as it is under a non-special scheme.
  append_percent_encoded(url_.query, in_.substr(p_, end - p_),
                         url_.special ? special_query_set : query_set);
  if (hash != std::string_view::npos) {
    url_.has_fragment = true;
    p_ = hash + 1;
    state_ = State::fragment;
  } else {
    p_ = in_.size();
    state_ = State::done;
  }
}

void Parser::fragment() {
  append_percent_encoded(url_.fragment, in_.substr(p_), fragment_set);
  p_ = in_.size();
  state_ = State::done;
}

// Large inputs leave large buffers behind; a thread keeps them only up to this size.
constexpr std::size_t kept_capacity = 64 * 1024;

void release_if_large(std::string& s) {
  // clear() would keep the memory; swapping with an empty temporary frees it.
  if (s.capacity() > kept_capacity) std::string().swap(s);
}

}  // namespace

std::expected<Url, ParseError> basic_parse(std::string_view input, const Url* base) {
  // Checked before any copying. Url's offsets are 32-bit and percent-encoding can turn one byte
  // into three, so a higher limit has to leave room for that growth.
  if (input.size() > max_input_length) return std::unexpected(ParseError::too_long);
  // Both buffers are reused between calls on the same thread, so old contents have to be cleared.
  // Nothing reached from run() may call basic_parse again, as it would overwrite them.
  thread_local UrlRecord record;
  thread_local std::string scratch;
  record.clear();
  const std::string_view cleaned = clean_input(input, scratch);
  Parser parser(cleaned, base, record);
  auto result = parser.run();
  std::expected<Url, ParseError> url =
      result ? std::expected<Url, ParseError>(build_url(record)) : std::unexpected(result.error());
  // Has to wait until url is built, as cleaned may point into scratch and build_url reads the
  // record.
  for (std::string* s : {&scratch, &record.username, &record.password, &record.host, &record.path,
                         &record.query, &record.fragment}) {
    release_if_large(*s);
  }
  return url;
}

}  // namespace tovel::url::detail
