// Lets the library's own code construct a Url and set its offsets; nothing outside the library
// includes this.
#pragma once

#include <tovel/url/url.h>

namespace tovel::url {

struct UrlAccess {
  static Url make() { return Url(); }
  static Url& mut(Url& url) { return url; }
  static std::string& href(Url& url) { return url.href_; }
  static uint32_t& scheme_end(Url& u) { return u.scheme_end_; }
  static uint32_t& username_start(Url& u) { return u.username_start_; }
  static uint32_t& username_end(Url& u) { return u.username_end_; }
  static uint32_t& password_start(Url& u) { return u.password_start_; }
  static uint32_t& password_end(Url& u) { return u.password_end_; }
  static uint32_t& host_start(Url& u) { return u.host_start_; }
  static uint32_t& host_end(Url& u) { return u.host_end_; }
  static uint32_t& pathname_start(Url& u) { return u.pathname_start_; }
  static uint32_t& query_start(Url& u) { return u.query_start_; }
  // Url::query() ends its slice here even when there is no fragment; the offset then has to be the
  // end of href_.
  static uint32_t& fragment_start(Url& u) { return u.fragment_start_; }
  static std::optional<uint16_t>& port(Url& u) { return u.port_; }
  static bool& host_null(Url& u) { return u.host_null_; }
  static bool& has_query(Url& u) { return u.has_query_; }
  static bool& has_fragment(Url& u) { return u.has_fragment_; }
  static bool& special(Url& u) { return u.special_; }
  static bool& opaque_path(Url& u) { return u.opaque_path_; }
};

}  // namespace tovel::url
