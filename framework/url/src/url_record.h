// The parser's working form of a URL: one field per component, as the URL Standard's URL
// record has them, assembled into an immutable Url at the end.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include <tovel/url/url.h>

namespace tovel::url::detail {

// Default port of a special scheme, 0 when it has none (file), -1 when the scheme is not
// special.
int special_scheme_default_port(std::string_view scheme);

struct UrlRecord {
  std::string scheme;
  std::string username;
  std::string password;
  bool has_host = false;
  std::string host;  // serialised
  std::optional<uint16_t> port;
  bool opaque_path = false;
  std::string path;  // opaque path, or "/"-prefixed segments
  uint32_t path_segments = 0;
  bool has_query = false;
  std::string query;
  bool has_fragment = false;
  std::string fragment;
  // Cached from scheme.
  bool special = false;
  int default_port = -1;

  void clear();
  void set_scheme(std::string_view value);
  bool is_file() const { return scheme == "file"; }
  // Removes the last path segment, keeping a lone drive letter of a file URL.
  void shorten_path();
};

// Copies the components of a parsed URL into a record.
void copy_scheme_and_authority(UrlRecord& record, const Url& url);
void copy_host(UrlRecord& record, const Url& url);
void copy_path(UrlRecord& record, const Url& url);
void copy_query(UrlRecord& record, const Url& url);

// Serialises the record into a Url.
Url build_url(const UrlRecord& record);

// "/X:" where X is an ASCII letter: a path of one normalised Windows drive letter.
bool is_normalized_drive_segment(std::string_view segment);

}  // namespace tovel::url::detail
