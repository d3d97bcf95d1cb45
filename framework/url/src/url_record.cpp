/*
 * Moves URL components between a parsed Url and the mutable UrlRecord, and joins a finished record
 * into one string plus offsets into it. Each copy function overwrites its own group of fields and
 * leaves the rest alone, so components can be taken from different sources. build_url relies on
 * the flags and the segment count agreeing with the strings; set_scheme, copy_path and
 * shorten_path keep them in step.
 */
#include "url_record.h"

#include <algorithm>
#include <charconv>

#include "url_access.h"

namespace tovel::url::detail {

// The match is case-sensitive, so the scheme must already be lower-case: "HTTP" gives -1.
int special_scheme_default_port(std::string_view scheme) {
  switch (scheme.size()) {
    case 2:
      return scheme == "ws" ? 80 : -1;
    case 3:
      if (scheme == "wss") return 443;
      if (scheme == "ftp") return 21;
      return -1;
    case 4:
      if (scheme == "http") return 80;
      if (scheme == "file") return 0;
      return -1;
    case 5:
      return scheme == "https" ? 443 : -1;
    default:
      return -1;
  }
}

void UrlRecord::clear() {
  scheme.clear();
  username.clear();
  password.clear();
  has_host = false;
  host.clear();
  port.reset();
  opaque_path = false;
  path.clear();
  path_segments = 0;
  has_query = false;
  query.clear();
  has_fragment = false;
  fragment.clear();
  special = false;
  default_port = -1;
}

void UrlRecord::set_scheme(std::string_view value) {
  scheme.assign(value);
  default_port = special_scheme_default_port(scheme);
  // The test is >= 0 because file is special yet yields 0. Assigning scheme directly would leave
  // both cached values stale.
  special = default_port >= 0;
}

bool is_normalized_drive_segment(std::string_view segment) {
  return segment.size() == 3 && segment[0] == '/' &&
         ((segment[1] >= 'a' && segment[1] <= 'z') || (segment[1] >= 'A' && segment[1] <= 'Z')) &&
         segment[2] == ':';
}

// Cuts at the last slash: "/a/b" with 2 segments becomes "/a" with 1. A nonzero count must mean
// that path holds a slash, since rfind's result is used unchecked.
void UrlRecord::shorten_path() {
  if (path_segments == 0) return;
  if (is_file() && path_segments == 1 && is_normalized_drive_segment(path)) return;
  path.resize(path.rfind('/'));
  --path_segments;
}

void copy_scheme_and_authority(UrlRecord& record, const Url& url) {
  record.username.assign(url.username());
  record.password.assign(url.password());
  copy_host(record, url);
  record.port = url.port();
}

void copy_host(UrlRecord& record, const Url& url) {
  const auto host = url.host();
  record.has_host = host.has_value();
  record.host.assign(host.value_or(std::string_view()));
}

void copy_path(UrlRecord& record, const Url& url) {
  const std::string_view path = url.pathname();
  record.path.assign(path);
  record.opaque_path = url.has_opaque_path();
  // Each segment brings its own leading slash, so "/a/b" counts 2 and "/" counts 1. Slashes in an
  // opaque path separate nothing, and the 0 makes shorten_path leave it alone.
  record.path_segments =
      record.opaque_path ? 0 : static_cast<uint32_t>(std::count(path.begin(), path.end(), '/'));
}

void copy_query(UrlRecord& record, const Url& url) {
  const auto query = url.query();
  record.has_query = query.has_value();
  record.query.assign(query.value_or(std::string_view()));
}

Url build_url(const UrlRecord& r) {
  Url url = UrlAccess::make();
  std::string& href = UrlAccess::href(url);
  const bool credentials = !r.username.empty() || !r.password.empty();
  // The "/." keeps a path that starts with an empty segment from reading as an authority.
  const bool dot_prefix =
      !r.has_host && !r.opaque_path && r.path_segments > 1 && r.path.starts_with("//");
  // The 6 covers a colon and the five digits of the largest port, 65535.
  href.reserve(r.scheme.size() + 1 + (r.has_host ? 2 + r.host.size() + 6 : 0) +
               (credentials ? r.username.size() + r.password.size() + 2 : 0) + r.path.size() +
               (dot_prefix ? 2 : 0) + (r.has_query ? r.query.size() + 1 : 0) +
               (r.has_fragment ? r.fragment.size() + 1 : 0));
  const auto here = [&] { return static_cast<uint32_t>(href.size()); };
  href += r.scheme;
  UrlAccess::scheme_end(url) = here();
  href += ':';
  if (r.has_host) {
    href += "//";
    UrlAccess::username_start(url) = here();
    href += r.username;
    UrlAccess::username_end(url) = here();
    if (!r.password.empty()) {
      href += ':';
      UrlAccess::password_start(url) = here();
      href += r.password;
    } else {
      // Without a password no colon is written, so its empty range sits right at the end of the
      // username.
      UrlAccess::password_start(url) = here();
    }
    UrlAccess::password_end(url) = here();
    if (credentials) href += '@';
    UrlAccess::host_start(url) = here();
    href += r.host;
    UrlAccess::host_end(url) = here();
    if (r.port) {
      char digits[8];
      const auto result = std::to_chars(digits, digits + sizeof digits, *r.port);
      href += ':';
      href.append(digits, result.ptr);
    }
  } else {
    // With no host, the user name, password and host all become empty ranges just after the
    // scheme's colon.
    const uint32_t at = here();
    UrlAccess::username_start(url) = at;
    UrlAccess::username_end(url) = at;
    UrlAccess::password_start(url) = at;
    UrlAccess::password_end(url) = at;
    UrlAccess::host_start(url) = at;
    UrlAccess::host_end(url) = at;
  }
  if (dot_prefix) href += "/.";
  // Taken after the "/." so that the prefix shows in href but stays out of the pathname.
  UrlAccess::pathname_start(url) = here();
  href += r.path;
  // This offset is that of the "?" itself, or of whatever follows the path when there is no query.
  UrlAccess::query_start(url) = here();
  if (r.has_query) {
    href += '?';
    href += r.query;
  }
  UrlAccess::fragment_start(url) = here();
  if (r.has_fragment) {
    href += '#';
    href += r.fragment;
  }
  UrlAccess::port(url) = r.port;
  UrlAccess::host_null(url) = !r.has_host;
  // An empty query still writes its "?", so presence is kept as a flag and not inferred from the
  // text.
  UrlAccess::has_query(url) = r.has_query;
  UrlAccess::has_fragment(url) = r.has_fragment;
  UrlAccess::special(url) = r.special;
  UrlAccess::opaque_path(url) = r.opaque_path;
  return url;
}

}  // namespace tovel::url::detail
