#include "tovel/update/update_progress.h"

#include <algorithm>
#include <cmath>

namespace tovel::update {

std::int32_t progress_percent(std::uint64_t received, std::uint64_t total) {
  if (total == 0) return -1;
  const double percent = static_cast<double>(received) / static_cast<double>(total) * 100.0;
  return static_cast<std::int32_t>(std::min(std::round(percent), 100.0));
}

std::string update_progress_json(const UpdateProgress& progress) {
  std::string json = "{\"received\":";
  json += std::to_string(progress.received);
  json += ",\"total\":";
  json += std::to_string(progress.total);
  json += ",\"percent\":";
  json += std::to_string(progress.percent);
  json += '}';
  return json;
}

}  // namespace tovel::update
