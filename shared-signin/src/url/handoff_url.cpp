#include "tovel/signin/handoff_url.h"

#include "text/text.h"

namespace tovel::signin {

std::string percent_encode_component(std::string_view text) {
  static constexpr char hex[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(text.size() * 3);
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    const bool unreserved = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') ||
                            (c >= '0' && c <= '9') || c == '-' || c == '.' || c == '_' || c == '~';
    if (unreserved) {
      out.push_back(c);
    } else {
      out.push_back('%');
      out.push_back(hex[byte >> 4]);
      out.push_back(hex[byte & 0x0F]);
    }
  }
  return out;
}

std::string sanitize_next_path(std::string_view address) {
  // White space counts only when the text is UTF-8; other bytes are left as
  // they are and end up escaped in the hand-off address.
  std::string_view rest = text::is_utf8(address) ? text::trim_unicode_space(address) : address;
  if (const auto scheme_end = rest.find("://"); scheme_end != std::string_view::npos) {
    rest.remove_prefix(scheme_end + 3);
  }
  const auto start = rest.find_first_of("/?#");
  if (start == std::string_view::npos) return "/";
  rest.remove_prefix(start);
  std::string candidate = rest.front() == '/' ? std::string(rest) : "/" + std::string(rest);
  // A leading run of solidi would make a network-path reference to another host.
  const auto first_kept = candidate.find_first_not_of('/');
  if (first_kept == std::string::npos) return "/";
  if (first_kept > 1) candidate.erase(0, first_kept - 1);
  return candidate;
}

std::string session_handoff_url(std::string_view ticket, std::string_view next_path,
                                std::string_view site_origin) {
  std::string url(site_origin);
  url += "/api/sso/session?ticket=";
  url += percent_encode_component(ticket);
  url += "&next=";
  url += percent_encode_component(next_path);
  return url;
}

}  // namespace tovel::signin
