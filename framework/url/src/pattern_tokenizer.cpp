/*
 * Splits a pattern into tokens from left to right, closing the list with an empty end token that
 * the parser relies on to stop. Here index_ marks the start of the token being read and next_ the
 * byte after the last code point decoded; adding a token stores a view of its text and moves
 * index_ on. Bad syntax stops the strict policy with a message, while the lenient policy stores an
 * invalid_character token and carries on.
 */
#include "pattern_tokenizer.h"

#include <unicode/uchar.h>

#include "utf8.h"

namespace tovel::url::detail {

// Digits may continue a name but not start one, which is how the pattern generator tells numbered
// groups from named ones. The two code points tested by value are the zero width non-joiner and
// joiner.
bool is_valid_name_code_point(char32_t cp, bool first) {
  if (cp == '$' || cp == '_') return true;
  if (first) return u_hasBinaryProperty(static_cast<UChar32>(cp), UCHAR_ID_START);
  if (cp == 0x200C || cp == 0x200D) return true;
  return u_hasBinaryProperty(static_cast<UChar32>(cp), UCHAR_ID_CONTINUE);
}

namespace {

class Tokenizer {
 public:
  Tokenizer(std::string_view input, TokenizePolicy policy) : input_(input), policy_(policy) {
    // Every token takes at least one byte, and the end token follows: one allocation in all.
    tokens_.reserve(input.size() + 1);
  }

  std::expected<std::vector<Token>, std::string> run();

 private:
  // The standard's "seek and get the next code point".
  void seek(std::size_t position) {
    next_ = position;
    next_code_point();
  }
  // Moves only next_; index_ stays on the start of the token until add() runs.
  void next_code_point() {
    code_point_ = 0;
    next_ += decode_utf8(input_, next_, code_point_);
  }
  void add(TokenType type, std::size_t next_position, std::size_t value_position,
           std::size_t value_length) {
    tokens_.push_back(Token{type, index_, input_.substr(value_position, value_length)});
    index_ = next_position;
  }
  void add_default_length(TokenType type, std::size_t next_position, std::size_t value_position) {
    add(type, next_position, value_position, next_position - value_position);
  }
  void add_default(TokenType type) { add_default_length(type, next_, index_); }
  // A result of true means go on: a token up to next_position has been stored and index_ has
  // moved, so the loop in run() makes progress.
  bool error(std::size_t next_position, std::size_t value_position) {
    if (policy_ == TokenizePolicy::strict) {
      message_ = "invalid pattern syntax at offset " + std::to_string(value_position);
      return false;
    }
    add_default_length(TokenType::invalid_character, next_position, value_position);
    return true;
  }

  std::string_view input_;
  TokenizePolicy policy_;
  std::vector<Token> tokens_;
  std::size_t index_ = 0;
  std::size_t next_ = 0;
  char32_t code_point_ = 0;
  std::string message_;
};

std::expected<std::vector<Token>, std::string> Tokenizer::run() {
  while (index_ < input_.size()) {
    seek(index_);
    if (code_point_ == '*') {
      add_default(TokenType::asterisk);
      continue;
    }
    if (code_point_ == '+' || code_point_ == '?') {
      add_default(TokenType::other_modifier);
      continue;
    }
    if (code_point_ == '\\') {
      if (next_ >= input_.size()) {
        if (!error(next_, index_)) return std::unexpected(message_);
        continue;
      }
      // The value leaves out the backslash while the token's index points at it, so \* yields a
      // plain star.
      const std::size_t escaped_index = next_;
      next_code_point();
      add_default_length(TokenType::escaped_character, next_, escaped_index);
      continue;
    }
    if (code_point_ == '{') {
      add_default(TokenType::open);
      continue;
    }
    if (code_point_ == '}') {
      add_default(TokenType::close);
      continue;
    }
    if (code_point_ == ':') {
      std::size_t name_position = next_;
      const std::size_t name_start = name_position;
      while (name_position < input_.size()) {
        seek(name_position);
        // On a refusal next_ is already past the refused code point, so the name ends at
        // name_position instead. For :id/ the name starts at 1, the slash is refused at 3, the
        // value is id and index_ becomes 3.
        if (!is_valid_name_code_point(code_point_, name_position == name_start)) break;
        name_position = next_;
      }
      if (name_position <= name_start) {
        if (!error(name_start, index_)) return std::unexpected(message_);
        continue;
      }
      add_default_length(TokenType::name, name_position, name_start);
      continue;
    }
    if (code_point_ == '(') {
      int depth = 1;
      std::size_t regexp_position = next_;
      const std::size_t regexp_start = regexp_position;
      bool failed = false;
      while (regexp_position < input_.size()) {
        seek(regexp_position);
        if (code_point_ >= 0x80) {
          failed = true;
          break;
        }
        if (regexp_position == regexp_start && code_point_ == '?') {
          failed = true;
          break;
        }
        // An escape is skipped as a pair, so \( and \) do not change the depth.
        if (code_point_ == '\\') {
          if (regexp_position + 1 >= input_.size()) {
            failed = true;
            break;
          }
          next_code_point();
          if (code_point_ >= 0x80) {
            failed = true;
            break;
          }
          regexp_position = next_;
          continue;
        }
        if (code_point_ == ')') {
          if (--depth == 0) {
            regexp_position = next_;
            break;
          }
        } else if (code_point_ == '(') {
          // A nested group has to open with (? to be accepted: (a(?:b)) passes and (a(b)) is
          // refused. The look ahead is undone afterwards by restoring next_.
          ++depth;
          if (regexp_position + 1 >= input_.size()) {
            failed = true;
            break;
          }
          const std::size_t temporary_position = next_;
          next_code_point();
          if (code_point_ != '?') {
            failed = true;
            break;
          }
          next_ = temporary_position;
        }
        regexp_position = next_;
      }
      if (failed) {
        // The lenient token covers just the opening parenthesis, and scanning resumes with the
        // text after it.
        if (!error(regexp_start, index_)) return std::unexpected(message_);
        continue;
      }
      if (depth != 0) {
        if (!error(regexp_start, index_)) return std::unexpected(message_);
        continue;
      }
      // The position is past the closing parenthesis, hence the minus one: (\d+) has start 1 and
      // position 5, which gives length 3. An empty () gives 0 and is refused.
      const std::size_t regexp_length = regexp_position - regexp_start - 1;
      if (regexp_length == 0) {
        if (!error(regexp_start, index_)) return std::unexpected(message_);
        continue;
      }
      add(TokenType::regexp, regexp_position, regexp_start, regexp_length);
      continue;
    }
    add_default(TokenType::character);
  }
  add_default_length(TokenType::end, index_, index_);
  return std::move(tokens_);
}

}  // namespace

// The tokens point into the input, so its storage must outlive them.
std::expected<std::vector<Token>, std::string> tokenize(std::string_view input,
                                                        TokenizePolicy policy) {
  return Tokenizer(input, policy).run();
}

}  // namespace tovel::url::detail
