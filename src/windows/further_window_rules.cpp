#include "tovel/windows/further_window_rules.h"

namespace tovel::windows {
namespace {

bool is_label_char(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' ||
         c == '-';
}

}  // namespace

std::string further_window_label(std::optional<std::string_view> wished) {
  // Byte-wise is character-wise here: every byte of a non-ASCII character is
  // outside the kept set.
  std::string label;
  for (char c : wished.value_or(default_window_label)) {
    if (!is_label_char(c)) continue;
    label += c;
    if (label.size() == max_label_chars) break;
  }
  if (label.empty()) return std::string(default_window_label);
  return label;
}

}  // namespace tovel::windows
