#include "wpt_data.h"

#include <cctype>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace tovel::url::test {
namespace {

// Value of a "\uXXXX" escape at text[i], or -1.
long escape_at(const std::string& text, std::size_t i) {
  if (i + 6 > text.size() || text[i] != '\\' || (text[i + 1] != 'u' && text[i + 1] != 'U')) {
    return -1;
  }
  for (std::size_t k = i + 2; k < i + 6; ++k) {
    if (!std::isxdigit(static_cast<unsigned char>(text[k]))) return -1;
  }
  return std::stol(text.substr(i + 2, 4), nullptr, 16);
}

std::string replace_unpaired_surrogates(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size();) {
    if (text[i] == '\\' && i + 1 < text.size() && text[i + 1] == '\\') {
      out.append(text, i, 2);  // an escaped backslash, never the start of an escape
      i += 2;
      continue;
    }
    const long unit = escape_at(text, i);
    if (unit >= 0xD800 && unit <= 0xDBFF) {
      const long next = escape_at(text, i + 6);
      if (next >= 0xDC00 && next <= 0xDFFF) {
        out.append(text, i, 12);
        i += 12;
        continue;
      }
      out += "\\uFFFD";
      i += 6;
      continue;
    }
    if (unit >= 0xDC00 && unit <= 0xDFFF) {
      out += "\\uFFFD";
      i += 6;
      continue;
    }
    out += text[i];
    ++i;
  }
  return out;
}

}  // namespace

nlohmann::json load_wpt_json(const std::string& file_name) {
  const std::string path = std::string(TOVEL_TEST_DATA_DIR) + "/wpt/" + file_name;
  std::ifstream file(path, std::ios::binary);
  if (!file) throw std::runtime_error("cannot open " + path);
  std::stringstream content;
  content << file.rdbuf();
  return nlohmann::json::parse(replace_unpaired_surrogates(content.str()));
}

}  // namespace tovel::url::test
