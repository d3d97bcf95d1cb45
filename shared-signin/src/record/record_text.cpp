/*
 * Turns a record text into RecordFields in one forward pass, without building a tree of values.
 * Reader walks the bytes with a cursor and holds the JSON grammar; FieldCollector reads each value
 * as the type its member needs and notes which members it has seen. read_object picks the member
 * by key and read_array by position, and both end in the same test for required members. A failure
 * travels up as an empty optional and ends the parse, so a reader is not used again after one.
 */
#include "record/record_text.h"

#include <charconv>
#include <limits>

#include "text/text.h"

namespace tovel::signin::record {

namespace {

// Deep enough for any real member value; bounded so that a hostile text cannot
// exhaust the stack.
constexpr int max_depth = 128;

// A JSON number token, kept as text until the member says what it must be.
struct NumberToken {
  // A view into the text being read, so it must not outlive that text.
  std::string_view text;
  bool integer;  // no fraction and no exponent
};

// A cursor over a text that it views but does not own. pos_ never passes the end, since it
// advances only over bytes already found to be there; the substr in consume_word and the
// subtraction in hex4 depend on this. A failed read can leave the cursor inside a token, as no
// method rewinds.
class Reader {
 public:
  explicit Reader(std::string_view text) : text_(text) {}

  void skip_space() {
    while (pos_ < text_.size() && (text_[pos_] == ' ' || text_[pos_] == '\t' ||
                                   text_[pos_] == '\n' || text_[pos_] == '\r')) {
      ++pos_;
    }
  }

  [[nodiscard]] bool at_end() const { return pos_ >= text_.size(); }
  // The NUL returned at the end starts no JSON value, so code that branches on it fails there
  // without a bounds test of its own.
  [[nodiscard]] char peek() const { return at_end() ? '\0' : text_[pos_]; }

  bool consume(char c) {
    if (at_end() || text_[pos_] != c) return false;
    ++pos_;
    return true;
  }

  bool consume_word(std::string_view word) {
    if (text_.substr(pos_, word.size()) != word) return false;
    pos_ += word.size();
    return true;
  }

  // Expects the cursor on the opening quote and returns the content with its escapes resolved. A
  // text that ends before the closing quote gives none.
  std::optional<std::string> string() {
    if (!consume('"')) return std::nullopt;
    std::string out;
    while (!at_end()) {
      const char c = text_[pos_++];
      if (c == '"') return out;
      // JSON requires control bytes in strings to be escaped. Without the cast, bytes from 0x80 up
      // would be negative where char is signed and would be refused here.
      if (static_cast<unsigned char>(c) < 0x20) return std::nullopt;
      if (c != '\\') {
        out.push_back(c);
        continue;
      }
      if (at_end()) return std::nullopt;
      switch (text_[pos_++]) {
        case '"':
          out.push_back('"');
          break;
        case '\\':
          out.push_back('\\');
          break;
        case '/':
          out.push_back('/');
          break;
        case 'b':
          out.push_back('\b');
          break;
        case 'f':
          out.push_back('\f');
          break;
        case 'n':
          out.push_back('\n');
          break;
        case 'r':
          out.push_back('\r');
          break;
        case 't':
          out.push_back('\t');
          break;
        case 'u':
          if (!unicode_escape(out)) return std::nullopt;
          break;
        default:
          return std::nullopt;
      }
    }
    return std::nullopt;
  }

  // Takes the number at the cursor and leaves what follows to the caller. For 01 the token is 0,
  // and the 1 left behind then fails the caller's test for a comma or a closing bracket.
  std::optional<NumberToken> number() {
    const std::size_t start = pos_;
    consume('-');
    if (consume('0')) {
      // A leading zero stands alone.
    } else if (!digits()) {
      return std::nullopt;
    }
    bool integer = true;
    if (consume('.')) {
      integer = false;
      if (!digits()) return std::nullopt;
    }
    if (peek() == 'e' || peek() == 'E') {
      ++pos_;
      integer = false;
      if (!consume('+')) consume('-');
      if (!digits()) return std::nullopt;
    }
    return NumberToken{text_.substr(start, pos_ - start), integer};
  }

  // Checks the syntax of one value and drops it. The depth counts the value itself: the collector
  // starts at 1, so 128 nested arrays pass and a 129th is refused before it is opened.
  bool skip_value(int depth) {
    if (depth > max_depth) return false;
    skip_space();
    switch (peek()) {
      case '{':
        return skip_container('}', depth, true);
      case '[':
        return skip_container(']', depth, false);
      case '"':
        return string().has_value();
      case 't':
        return consume_word("true");
      case 'f':
        return consume_word("false");
      case 'n':
        return consume_word("null");
      default:
        return number().has_value();
    }
  }

 private:
  bool digits() {
    const std::size_t start = pos_;
    while (pos_ < text_.size() && text_[pos_] >= '0' && text_[pos_] <= '9') ++pos_;
    return pos_ > start;
  }

  std::optional<std::uint32_t> hex4() {
    if (text_.size() - pos_ < 4) return std::nullopt;
    std::uint32_t value = 0;
    for (int i = 0; i < 4; ++i) {
      const char c = text_[pos_++];
      // Four bits per digit, highest first: 20AC grows through 0x2, 0x20 and 0x20A to 0x20AC.
      value <<= 4;
      if (c >= '0' && c <= '9') {
        value |= static_cast<std::uint32_t>(c - '0');
      } else if (c >= 'a' && c <= 'f') {
        value |= static_cast<std::uint32_t>(c - 'a' + 10);
      } else if (c >= 'A' && c <= 'F') {
        value |= static_cast<std::uint32_t>(c - 'A' + 10);
      } else {
        return std::nullopt;
      }
    }
    return value;
  }

  // \uXXXX, with surrogate pairs joined; a lone surrogate is refused because it
  // names no character and has no UTF-8 form.
  bool unicode_escape(std::string& out) {
    auto unit = hex4();
    if (!unit) return false;
    std::uint32_t cp = *unit;
    if (cp >= 0xDC00 && cp <= 0xDFFF) return false;
    if (cp >= 0xD800 && cp <= 0xDBFF) {
      if (!consume_word("\\u")) return false;
      const auto low = hex4();
      if (!low || *low < 0xDC00 || *low > 0xDFFF) return false;
      // Each half carries ten bits. For D83D and DE00 this is 0x10000 + (0x3D << 10) + 0x200 =
      // 0x1F600.
      cp = 0x10000 + ((cp - 0xD800) << 10) + (*low - 0xDC00);
    }
    text::append_utf8(out, cp);
    return true;
  }

  // Calls skip_value for each element, which calls back here for nested containers with a depth
  // one higher. The cursor must stand on the opening bracket, which is stepped over unchecked.
  bool skip_container(char close, int depth, bool keyed) {
    ++pos_;
    skip_space();
    if (consume(close)) return true;
    for (;;) {
      if (keyed) {
        skip_space();
        if (!string()) return false;
        skip_space();
        if (!consume(':')) return false;
      }
      if (!skip_value(depth + 1)) return false;
      skip_space();
      if (consume(close)) return true;
      // After a comma another element has to follow, because the empty case is tested only before
      // the loop. So [1,] fails when skip_value meets the bracket.
      if (!consume(',')) return false;
    }
  }

  std::string_view text_;
  std::size_t pos_ = 0;
};

// Accepts a whole number from 0 to 255 written without sign, fraction or exponent: 1 passes, while
// 1.0, 1e0, -0 and 256 do not. Which version is supported is for the caller to decide.
std::optional<std::uint8_t> version_value(Reader& reader) {
  const auto token = reader.number();
  if (!token || !token->integer || token->text.front() == '-') return std::nullopt;
  unsigned value = 0;
  const auto [end, ec] =
      std::from_chars(token->text.data(), token->text.data() + token->text.size(), value);
  if (ec != std::errc{} || value > std::numeric_limits<std::uint8_t>::max()) return std::nullopt;
  return static_cast<std::uint8_t>(value);
}

// Negative times pass, as from_chars reads the minus sign itself; a number beyond 64 bits is
// refused, not clamped.
std::optional<std::int64_t> time_value(Reader& reader) {
  const auto token = reader.number();
  if (!token || !token->integer) return std::nullopt;
  std::int64_t value = 0;
  const auto [end, ec] =
      std::from_chars(token->text.data(), token->text.data() + token->text.size(), value);
  if (ec != std::errc{}) return std::nullopt;
  return value;
}

// Which of the four members a value belongs to, by key or by array position.
enum class Member { v, user_id, refresh_token, updated_at, other };

Member member_for_key(std::string_view key) {
  if (key == "v") return Member::v;
  if (key == "user_id") return Member::user_id;
  if (key == "refresh_token") return Member::refresh_token;
  if (key == "updated_at") return Member::updated_at;
  return Member::other;
}

class FieldCollector {
 public:
  // Reads the value of one member; false on a wrong type or a second occurrence.
  bool read(Reader& reader, Member member) {
    reader.skip_space();
    switch (member) {
      case Member::v:
        // once comes first, so a repeated member fails before its value is read. It also marks the
        // member as seen before the read, which is harmless because a failed read ends the parse.
        return once(seen_v_) && assign(fields_.v, version_value(reader));
      case Member::user_id:
        return once(seen_user_) && assign(fields_.user_id, reader.string());
      case Member::refresh_token:
        return once(seen_token_) && assign(fields_.refresh_token, reader.string());
      case Member::updated_at:
        return once(seen_time_) && assign(fields_.updated_at, time_value(reader));
      case Member::other:
        return reader.skip_value(1);
    }
    return false;
  }

  // updated_at may be missing (it stays 0); the other three are required.
  [[nodiscard]] std::optional<RecordFields> finish() && {
    if (!seen_v_ || !seen_user_ || !seen_token_) return std::nullopt;
    // Empties the collector, which is why the method can be called only on an rvalue.
    return std::move(fields_);
  }

 private:
  static bool once(bool& seen) {
    if (seen) return false;
    seen = true;
    return true;
  }

  template <typename T, typename V>
  static bool assign(T& field, std::optional<V> value) {
    if (!value) return false;
    field = std::move(*value);
    return true;
  }

  RecordFields fields_;
  bool seen_v_ = false;
  bool seen_user_ = false;
  bool seen_token_ = false;
  bool seen_time_ = false;
};

std::optional<RecordFields> read_object(Reader& reader) {
  FieldCollector collector;
  // The caller has already peeked at the brace, so the result needs no test.
  reader.consume('{');
  reader.skip_space();
  if (!reader.consume('}')) {
    for (;;) {
      reader.skip_space();
      const auto key = reader.string();
      if (!key) return std::nullopt;
      reader.skip_space();
      if (!reader.consume(':')) return std::nullopt;
      // Unknown keys may appear, and repeat, as long as their values are well formed.
      if (!collector.read(reader, member_for_key(*key))) return std::nullopt;
      reader.skip_space();
      if (reader.consume('}')) break;
      if (!reader.consume(',')) return std::nullopt;
    }
  }
  return std::move(collector).finish();
}

std::optional<RecordFields> read_array(Reader& reader) {
  // The position is the only thing that names a value in the array form, so changing this order
  // changes how such texts are read.
  static constexpr Member order[] = {Member::v, Member::user_id, Member::refresh_token,
                                     Member::updated_at};
  FieldCollector collector;
  reader.consume('[');
  reader.skip_space();
  if (!reader.consume(']')) {
    for (std::size_t index = 0;; ++index) {
      // A fifth element is refused, unlike an unknown key in an object. Three elements are enough,
      // since finish does not require updated_at.
      if (index >= std::size(order)) return std::nullopt;
      if (!collector.read(reader, order[index])) return std::nullopt;
      reader.skip_space();
      if (reader.consume(']')) break;
      if (!reader.consume(',')) return std::nullopt;
    }
  }
  return std::move(collector).finish();
}

}  // namespace

std::optional<RecordFields> parse_record_text(std::string_view text) {
  // A JSON text is UTF-8 throughout. Outside strings the grammar admits ASCII only, so this also
  // covers the strings of members that are skipped unread.
  if (!text::is_utf8(text)) return std::nullopt;
  Reader reader(text);
  reader.skip_space();
  std::optional<RecordFields> fields;
  if (reader.peek() == '{') {
    fields = read_object(reader);
  } else if (reader.peek() == '[') {
    fields = read_array(reader);
  } else {
    return std::nullopt;
  }
  reader.skip_space();
  if (!fields || !reader.at_end()) return std::nullopt;
  return fields;
}

}  // namespace tovel::signin::record
