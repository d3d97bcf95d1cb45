// The URL Pattern Standard's constructor-string parser: it splits a pattern such as
// "https://*.tovel.example/app/*" into its components without interpreting them.
#include <optional>
#include <string>
#include <vector>

#include <tovel/url/url_pattern.h>

#include "canonicalize.h"
#include "pattern_compile.h"
#include "pattern_tokenizer.h"
#include "utf8.h"

namespace tovel::url {
namespace {

using detail::Token;
using detail::TokenType;

// The components in the order a URL holds them; the parser compares states by that order.
enum class State {
  // Covers the text before the first ':'. If the end comes first, the pattern has no protocol and
  // starts at its pathname, search or hash.
  init,
  protocol,
  // A provisional state that only looks ahead: it stores no text, and rewinds to username or
  // hostname once it is known whether an '@' follows.
  authority,
  username,
  password,
  hostname,
  port,
  pathname,
  search,
  hash,
  done
};

// Walks the tokens once, with short rewinds, and cuts the components out of the input text.
// component_start_ marks where the current component begins. change_state stores it and moves on,
// while rewind_and_set_state reads the same tokens again under another state.
class ConstructorStringParser {
 public:
  ConstructorStringParser(std::string_view input, std::vector<Token> tokens)
      : input_(input), tokens_(std::move(tokens)) {}

  std::expected<UrlPatternInit, std::string> run();

 private:
  // An index past the end yields the last token, so the two-token lookahead for "//" needs no
  // bounds check of its own.
  const Token& safe_token(std::size_t index) const {
    return index < tokens_.size() ? tokens_[index] : tokens_.back();
  }
  bool is_non_special_pattern_char(std::size_t index, std::string_view value) const {
    const Token& token = safe_token(index);
    if (token.value != value) return false;
    return token.type == TokenType::character || token.type == TokenType::escaped_character ||
           token.type == TokenType::invalid_character;
  }
  bool is_hash_prefix() const { return is_non_special_pattern_char(token_index_, "#"); }
  bool is_search_prefix() const {
    if (is_non_special_pattern_char(token_index_, "?")) return true;
    if (tokens_[token_index_].value != "?") return false;
    if (token_index_ == 0) return true;
    const Token& previous = safe_token(token_index_ - 1);
    return !(previous.type == TokenType::name || previous.type == TokenType::regexp ||
             previous.type == TokenType::close || previous.type == TokenType::asterisk);
  }
  bool is_colon() const { return is_non_special_pattern_char(token_index_, ":"); }
  bool is_pathname_start() const { return is_non_special_pattern_char(token_index_, "/"); }
  bool is_identity_terminator() const { return is_non_special_pattern_char(token_index_, "@"); }
  bool next_is_authority_slashes() const {
    return is_non_special_pattern_char(token_index_ + 1, "/") &&
           is_non_special_pattern_char(token_index_ + 2, "/");
  }

  // Cuts from the first token of the component up to, but not including, the current token. Taking
  // the input text rather than token values keeps escapes and braces as written for the later
  // compilation.
  std::string make_component_string() const {
    const Token& token = tokens_[token_index_];
    const std::size_t start = safe_token(component_start_).index;
    return std::string(input_.substr(start, token.index - start));
  }
  // Null for init, authority and done, which have no text to store.
  std::optional<std::string>* field(State state) {
    switch (state) {
      case State::protocol:
        return &result_.protocol;
      case State::username:
        return &result_.username;
      case State::password:
        return &result_.password;
      case State::hostname:
        return &result_.hostname;
      case State::port:
        return &result_.port;
      case State::pathname:
        return &result_.pathname;
      case State::search:
        return &result_.search;
      case State::hash:
        return &result_.hash;
      default:
        return nullptr;
    }
  }
  void change_state(State new_state, std::size_t skip);
  void change_state_if_later_component_starts(State current);
  // The zero increment keeps run from stepping over the first token of the component it is about
  // to read again.
  void rewind() {
    token_index_ = component_start_;
    token_increment_ = 0;
  }
  void rewind_and_set_state(State state) {
    rewind();
    state_ = state;
  }
  std::expected<void, std::string> compute_protocol_matches_special_scheme();

  std::string_view input_;
  std::vector<Token> tokens_;
  UrlPatternInit result_;
  // An index into tokens_, not a byte offset into input_.
  std::size_t component_start_ = 0;
  std::size_t token_index_ = 0;
  // What run adds to token_index_ after each token: 1 normally, 0 after a rewind or a change of
  // state, which place the index themselves.
  std::size_t token_increment_ = 1;
  std::size_t group_depth_ = 0;
  std::ptrdiff_t ipv6_bracket_depth_ = 0;
  // Set when the protocol ends and false until then, so a pattern without a protocol counts as not
  // special.
  bool protocol_matches_special_scheme_ = false;
  State state_ = State::init;
};

// Leaves the current component at the current token and starts the next one `skip` tokens further
// on. Components jumped over get an explicit empty value, because an absent one would compile to
// "*" and match anything.
void ConstructorStringParser::change_state(State new_state, std::size_t skip) {
  // Must come first: the text depends on the old state, component_start_ and token_index_, which
  // are all overwritten below.
  if (auto* f = field(state_)) *f = make_component_string();
  const auto in = [](State s, std::initializer_list<State> set) {
    for (State x : set) {
      if (s == x) return true;
    }
    return false;
  };
  if (state_ != State::init && new_state != State::done) {
    if (in(state_, {State::protocol, State::authority, State::username, State::password}) &&
        in(new_state, {State::port, State::pathname, State::search, State::hash}) &&
        !result_.hostname) {
      result_.hostname = "";
    }
    if (in(state_, {State::protocol, State::authority, State::username, State::password,
                    State::hostname, State::port}) &&
        in(new_state, {State::search, State::hash}) && !result_.pathname) {
      result_.pathname = protocol_matches_special_scheme_ ? "/" : "";
    }
    if (in(state_, {State::protocol, State::authority, State::username, State::password,
                    State::hostname, State::port, State::pathname}) &&
        new_state == State::hash && !result_.search) {
      result_.search = "";
    }
  }
  state_ = new_state;
  token_index_ += skip;
  component_start_ = token_index_;
  token_increment_ = 0;
}

// After the host the components come in a fixed order, each opened by its own character, so
// from any of them only the start of a later one ends it.
void ConstructorStringParser::change_state_if_later_component_starts(State current) {
  // The '/' belongs to the pathname and is kept, hence a skip of 0, while '?' and '#' are mere
  // separators and are skipped. A '/' inside a search is plain text, since search does not come
  // before pathname.
  if (current < State::pathname && is_pathname_start()) {
    change_state(State::pathname, 0);
  } else if (current < State::search && is_search_prefix()) {
    change_state(State::search, 1);
  } else if (current < State::hash && is_hash_prefix()) {
    change_state(State::hash, 1);
  }
}

// Call it with the current token on the ':' that ends the protocol, before change_state moves
// component_start_.
std::expected<void, std::string>
ConstructorStringParser::compute_protocol_matches_special_scheme() {
  const std::string protocol = make_component_string();
  auto component =
      PatternCompiler::compile(protocol, detail::canonicalize_protocol, detail::default_options);
  if (!component) return std::unexpected(component.error());
  protocol_matches_special_scheme_ = detail::matches_special_scheme(*component);
  return {};
}

std::expected<UrlPatternInit, std::string> ConstructorStringParser::run() {
  while (token_index_ < tokens_.size()) {
    token_increment_ = 1;
    if (tokens_[token_index_].type == TokenType::end) {
      // No ':' was found outside a group, so the pattern is relative and its first character tells
      // which component it opens with.
      if (state_ == State::init) {
        rewind();
        if (is_hash_prefix()) {
          change_state(State::hash, 1);
        } else if (is_search_prefix()) {
          change_state(State::search, 1);
        } else {
          change_state(State::pathname, 0);
        }
        token_index_ += token_increment_;
        continue;
      }
      if (state_ == State::authority) {
        rewind_and_set_state(State::hostname);
        token_index_ += token_increment_;
        continue;
      }
      change_state(State::done, 0);
      break;
    }
    // Text inside braces cannot end a component, so everything up to the matching close token is
    // passed over.
    if (tokens_[token_index_].type == TokenType::open) {
      ++group_depth_;
      token_index_ += token_increment_;
      continue;
    }
    if (group_depth_ > 0) {
      if (tokens_[token_index_].type == TokenType::close) {
        --group_depth_;
      } else {
        token_index_ += token_increment_;
        continue;
      }
    }
    switch (state_) {
      case State::init:
        if (is_colon()) rewind_and_set_state(State::protocol);
        break;
      case State::protocol:
        if (is_colon()) {
          if (auto r = compute_protocol_matches_special_scheme(); !r) {
            return std::unexpected(r.error());
          }
          // "https:" without slashes still leads to an authority because the scheme is special,
          // while "data:x" goes straight to the pathname. The skip of 3 covers ':', '/' and '/'.
          State next = State::pathname;
          std::size_t skip = 1;
          if (next_is_authority_slashes()) {
            next = State::authority;
            skip = 3;
          } else if (protocol_matches_special_scheme_) {
            next = State::authority;
          }
          change_state(next, skip);
        }
        break;
      case State::authority:
        // A ':' is ignored here because it is still ambiguous: it splits the user name from the
        // password in "u:p@h" but the host from the port in "h:80".
        if (is_identity_terminator()) {
          rewind_and_set_state(State::username);
        } else if (is_pathname_start() || is_search_prefix() || is_hash_prefix()) {
          rewind_and_set_state(State::hostname);
        }
        break;
      case State::username:
        if (is_colon()) {
          change_state(State::password, 1);
        } else if (is_identity_terminator()) {
          change_state(State::hostname, 1);
        }
        break;
      case State::password:
        if (is_identity_terminator()) change_state(State::hostname, 1);
        break;
      case State::hostname:
        // Colons inside brackets belong to an IPv6 address, so in "[::1]:80" only the last one
        // opens the port.
        if (is_non_special_pattern_char(token_index_, "[")) {
          ++ipv6_bracket_depth_;
        } else if (is_non_special_pattern_char(token_index_, "]")) {
          --ipv6_bracket_depth_;
        } else if (is_colon() && ipv6_bracket_depth_ == 0) {
          change_state(State::port, 1);
        } else {
          change_state_if_later_component_starts(state_);
        }
        break;
      case State::port:
      case State::pathname:
      case State::search:
        change_state_if_later_component_starts(state_);
        break;
      case State::hash:
      case State::done:
        break;
    }
    token_index_ += token_increment_;
  }
  // A host written without a port means the scheme's default port, which a URL holds as an empty
  // port. Left absent, it would admit every port.
  if (result_.hostname && !result_.port) result_.port = "";
  return std::move(result_);
}

}  // namespace

// Tokens and parser must work on the same `text`, since token indexes are used as offsets into it.
// The lenient policy lets stray syntax through as tokens, which boundary detection needs.
std::expected<UrlPatternInit, std::string> parse_constructor_string(std::string_view input) {
  const std::string text =
      detail::is_valid_utf8(input) ? std::string(input) : detail::sanitize_utf8(input);
  auto tokens = detail::tokenize(text, detail::TokenizePolicy::lenient);
  if (!tokens) return std::unexpected(tokens.error());
  // Token values view into `text`; the parser copies what it keeps.
  return ConstructorStringParser(text, std::move(*tokens)).run();
}

}  // namespace tovel::url
