#include "tovel/framework/window_settings.h"

namespace tovel::framework {

std::string WindowUrl::load_address() const {
  if (const auto* url = std::get_if<tovel::url::Url>(&content_)) return std::string(url->href());
  const std::string& path = std::get<AppPage>(content_).path;
  std::string address(shell_origin);
  if (!path.starts_with('/')) address += '/';
  address += path;
  return address;
}

}  // namespace tovel::framework
