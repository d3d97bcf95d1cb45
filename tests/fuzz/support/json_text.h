// A reference for the fuzz targets of the JSON readers: whether a text is one JSON text by the
// grammar of RFC 8259, written without nlohmann's reader or ours, so that a reader can be
// compared with it. RFC 8259 lets a reader limit the range of numbers and ignore a byte order
// mark at the very start; nlohmann's reader does both, refusing a number whose value overflows a
// double, and the reference can do each of them or not.
#pragma once

#include <unicode/utf8.h>

#include <cmath>
#include <cstddef>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tovel::fuzz {

enum class ByteOrderMark { refused, skipped };
enum class NumberRange { finite_double, unlimited };

struct JsonShape {
  char kind;          // the first byte of the value: '{', '[', '"', 't', 'f', 'n' or a number's
  std::size_t depth;  // how many arrays and objects the deepest point lies in
};

class JsonGrammar {
 public:
  JsonGrammar(std::string_view text, NumberRange range) : text_(text), range_(range) {}

  std::optional<JsonShape> text(ByteOrderMark bom) {
    if (bom == ByteOrderMark::skipped && text_.starts_with("\xEF\xBB\xBF")) at_ = 3;
    enum class Next { value, key, after_value };
    std::vector<char> open;  // the closing bytes of the containers around the current point
    JsonShape shape{0, 0};
    Next next = Next::value;
    for (;;) {
      space();
      if (next == Next::key) {
        if (!string()) return std::nullopt;
        space();
        if (!take(':')) return std::nullopt;
        next = Next::value;
        continue;
      }
      if (next == Next::value) {
        if (at_ == text_.size()) return std::nullopt;
        const char c = text_[at_];
        if (shape.kind == 0) shape.kind = c;
        if (c == '{' || c == '[') {
          ++at_;
          open.push_back(c == '{' ? '}' : ']');
          if (open.size() > shape.depth) shape.depth = open.size();
          space();
          if (take(open.back())) {
            open.pop_back();
            next = Next::after_value;
          } else {
            next = c == '{' ? Next::key : Next::value;
          }
          continue;
        }
        if (!scalar()) return std::nullopt;
        next = Next::after_value;
        continue;
      }
      if (open.empty()) return at_ == text_.size() ? std::optional(shape) : std::nullopt;
      if (take(',')) {
        next = open.back() == '}' ? Next::key : Next::value;
      } else if (take(open.back())) {
        open.pop_back();
      } else {
        return std::nullopt;
      }
    }
  }

 private:
  void space() {
    while (at_ < text_.size() &&
           (text_[at_] == ' ' || text_[at_] == '\t' || text_[at_] == '\n' || text_[at_] == '\r')) {
      ++at_;
    }
  }

  bool take(char c) {
    if (at_ == text_.size() || text_[at_] != c) return false;
    ++at_;
    return true;
  }

  bool word(std::string_view w) {
    if (!text_.substr(at_).starts_with(w)) return false;
    at_ += w.size();
    return true;
  }

  bool scalar() {
    switch (text_[at_]) {
      case '"':
        return string();
      case 't':
        return word("true");
      case 'f':
        return word("false");
      case 'n':
        return word("null");
      default:
        return number();
    }
  }

  std::size_t digits() {
    const std::size_t start = at_;
    while (at_ < text_.size() && text_[at_] >= '0' && text_[at_] <= '9') ++at_;
    return at_ - start;
  }

  bool number() {
    const std::size_t start = at_;
    take('-');
    if (!take('0')) {
      if (at_ == text_.size() || text_[at_] < '1' || text_[at_] > '9') return false;
      digits();
    }
    if (take('.') && digits() == 0) return false;
    if (take('e') || take('E')) {
      if (!take('+')) take('-');
      if (digits() == 0) return false;
    }
    const std::string token(text_.substr(start, at_ - start));
    return range_ == NumberRange::unlimited || std::isfinite(std::strtod(token.c_str(), nullptr));
  }

  std::optional<unsigned> hex4() {
    if (text_.size() - at_ < 4) return std::nullopt;
    unsigned value = 0;
    for (int i = 0; i < 4; ++i) {
      const char c = text_[at_++];
      const auto digit = std::string_view("0123456789abcdef0123456789ABCDEF").find(c);
      if (digit == std::string_view::npos) return std::nullopt;
      value = value * 16 + static_cast<unsigned>(digit % 16);
    }
    return value;
  }

  bool string() {
    if (!take('"')) return false;
    while (at_ < text_.size()) {
      const auto c = static_cast<unsigned char>(text_[at_]);
      if (c == '"') {
        ++at_;
        return true;
      }
      if (c < 0x20) return false;
      if (c == '\\') {
        ++at_;
        if (at_ == text_.size()) return false;
        const char e = text_[at_++];
        if (e == 'u') {
          const auto unit = hex4();
          if (!unit || (*unit >= 0xDC00 && *unit <= 0xDFFF)) return false;
          if (*unit >= 0xD800 && *unit <= 0xDBFF) {
            if (!word("\\u")) return false;
            const auto low = hex4();
            if (!low || *low < 0xDC00 || *low > 0xDFFF) return false;
          }
        } else if (std::string_view("\"\\/bfnrt").find(e) == std::string_view::npos) {
          return false;
        }
        continue;
      }
      // One character in well-formed UTF-8: ICU refuses overlong forms, surrogates and
      // anything above U+10FFFF.
      auto i = static_cast<int32_t>(at_);
      UChar32 code_point = 0;
      U8_NEXT(text_.data(), i, static_cast<int32_t>(text_.size()), code_point);
      if (code_point < 0) return false;
      at_ = static_cast<std::size_t>(i);
    }
    return false;
  }

  std::string_view text_;
  NumberRange range_;
  std::size_t at_ = 0;
};

// The shape of `text` when it is one JSON text and nothing else; none otherwise.
[[nodiscard]] inline std::optional<JsonShape> json_text_shape(
    std::string_view text, ByteOrderMark bom = ByteOrderMark::refused,
    NumberRange range = NumberRange::finite_double) {
  return JsonGrammar(text, range).text(bom);
}

}  // namespace tovel::fuzz
