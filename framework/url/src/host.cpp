#include "host.h"

#include <array>
#include <cstdint>
#include <optional>

#include "percent_encode.h"
#include "utf8.h"

namespace tovel::url::detail {
namespace {

// One bit per byte: 1 = forbidden host code point, 2 = forbidden domain code point.
constexpr std::array<uint8_t, 256> forbidden_table = [] {
  std::array<uint8_t, 256> table{};
  // The length is explicit because the text begins with a NUL, which would otherwise end it at
  // once. The value 3 sets both bits, since what no host may hold, no domain may hold either.
  for (unsigned char c : std::string_view("\0\t\n\r #/:<>?@[\\]^|", 17)) table[c] = 3;
  for (unsigned c = 0; c <= 0x1F; ++c) table[c] |= 2;
  // '%' is barred only from domains, which are percent-decoded before the check. An opaque host
  // may keep its escapes.
  table['%'] |= 2;
  table[0x7F] |= 2;
  return table;
}();

bool is_forbidden_host_code_point(unsigned char c) { return forbidden_table[c] & 1; }
bool is_forbidden_domain_code_point(unsigned char c) { return forbidden_table[c] & 2; }

// Grows `out` once and writes into the new space. `text` must not view `out`, as the resize may
// move its buffer.
void append_ascii_lowercase(std::string& out, std::string_view text) {
  const std::size_t start = out.size();
  out.resize(start + text.size());
  char* dest = out.data() + start;
  for (char ch : text) *dest++ = (ch >= 'A' && ch <= 'Z') ? static_cast<char>(ch + 32) : ch;
}

// The standard's IPv4 number parser. Values beyond 32 bits saturate: callers only compare them
// against limits no larger than 2^32.
struct Ipv4Number {
  uint64_t value;
};
// The prefix picks the radix: "0x10" is 16, "010" is 8 and "10" is 10. "08" fails because 8 is no
// octal digit, and "0x" with nothing after it counts as 0.
std::optional<Ipv4Number> parse_ipv4_number(std::string_view input) {
  if (input.empty()) return std::nullopt;
  unsigned radix = 10;
  if (input.size() >= 2 && input[0] == '0' && (input[1] == 'x' || input[1] == 'X')) {
    input.remove_prefix(2);
    radix = 16;
  } else if (input.size() >= 2 && input[0] == '0') {
    input.remove_prefix(1);
    radix = 8;
  }
  uint64_t value = 0;
  // Far above every limit, yet small enough that one more multiplication by 16 cannot overflow 64
  // bits.
  constexpr uint64_t saturated = uint64_t{1} << 40;
  for (char c : input) {
    unsigned digit = 0;
    if (radix == 16 && is_hex_digit(c)) {
      digit = static_cast<unsigned>(hex_value(c));
    } else if (c >= '0' && c <= '9' && static_cast<unsigned>(c - '0') < radix) {
      digit = static_cast<unsigned>(c - '0');
    } else {
      return std::nullopt;
    }
    value = value * radix + digit;
    if (value > saturated) value = saturated;
  }
  return Ipv4Number{value};
}

// Strictly splits on '.', dropping one trailing empty part; calls fn for each part.
template <typename Fn>
std::size_t for_each_ipv4_part(std::string_view input, Fn&& fn) {
  if (input.size() > 1 && input.back() == '.') input.remove_suffix(1);
  std::size_t count = 0;
  std::size_t start = 0;
  while (true) {
    const std::size_t dot = input.find('.', start);
    const std::string_view part =
        input.substr(start, dot == std::string_view::npos ? std::string_view::npos : dot - start);
    ++count;
    // The callback stops the walk by returning false; the part it refused is included in the
    // count.
    if (!fn(part, count)) return count;
    if (dot == std::string_view::npos) return count;
    start = dot + 1;
  }
}

bool ends_in_a_number(std::string_view input) {
  if (!input.empty() && input.back() == '.') input.remove_suffix(1);
  const std::size_t dot = input.rfind('.');
  const std::string_view last = dot == std::string_view::npos ? input : input.substr(dot + 1);
  if (!last.empty()) {
    bool digits = true;
    for (char c : last) digits = digits && c >= '0' && c <= '9';
    if (digits) return true;
  }
  // With all-digit labels handled above, this can only succeed for the "0x" form.
  return parse_ipv4_number(last).has_value();
}

// Accepts one to four parts. The last part fills all the bytes the others leave, so "127.1" is
// 127.0.0.1.
std::expected<uint32_t, ParseError> parse_ipv4(std::string_view input) {
  std::array<uint64_t, 4> numbers{};
  std::optional<ParseError> error;
  const std::size_t count = for_each_ipv4_part(input, [&](std::string_view part, std::size_t n) {
    // Comes before the store below, which has room for four numbers only.
    if (n > 4) {
      error = ParseError::ipv4_too_many_parts;
      return false;
    }
    const auto number = parse_ipv4_number(part);
    if (!number) {
      error = ParseError::ipv4_non_numeric_part;
      return false;
    }
    numbers[n - 1] = number->value;
    return true;
  });
  if (error) return std::unexpected(*error);
  for (std::size_t i = 0; i + 1 < count; ++i) {
    if (numbers[i] > 255) return std::unexpected(ParseError::ipv4_out_of_range_part);
  }
  // The last part must be below 256 to the power of the bytes left: with four parts the limit is
  // 256, with two it is 2^24, with one 2^32.
  const uint64_t limit = uint64_t{1} << (8 * (5 - count));
  if (numbers[count - 1] >= limit) return std::unexpected(ParseError::ipv4_out_of_range_part);
  uint64_t ipv4 = numbers[count - 1];
  for (std::size_t i = 0; i + 1 < count; ++i) ipv4 += numbers[i] << (8 * (3 - i));
  return static_cast<uint32_t>(ipv4);
}

void append_ipv4(std::string& out, uint32_t address) {
  for (int shift = 24; shift >= 0; shift -= 8) {
    out += std::to_string((address >> shift) & 0xFF);
    if (shift != 0) out += '.';
  }
}

using Ipv6 = std::array<uint16_t, 8>;

// Fills the pieces from the left and, if there was a "::", moves those after it to the right end.
// `compress` holds the index of the first piece after the "::", and the lambda c yields -1 at the
// end of the input.
std::expected<Ipv6, ParseError> parse_ipv6(std::string_view input) {
  Ipv6 address{};
  std::size_t piece_index = 0;
  std::optional<std::size_t> compress;
  std::size_t p = 0;
  const auto c = [&]() -> int {
    return p < input.size() ? static_cast<unsigned char>(input[p]) : -1;
  };
  // A leading ':' is valid only as part of "::". Raising piece_index leaves piece 0 as zero.
  if (c() == ':') {
    if (p + 1 >= input.size() || input[p + 1] != ':') {
      return std::unexpected(ParseError::ipv6_invalid_compression);
    }
    p += 2;
    compress = ++piece_index;
  }
  while (c() != -1) {
    if (piece_index == 8) return std::unexpected(ParseError::ipv6_too_many_pieces);
    // The ':' after the previous piece is already consumed, so another one here means "::". It
    // stands for at least one zero piece, hence the increment.
    if (c() == ':') {
      if (compress) return std::unexpected(ParseError::ipv6_multiple_compression);
      ++p;
      compress = ++piece_index;
      continue;
    }
    unsigned value = 0;
    std::size_t length = 0;
    while (length < 4 && c() != -1 && is_hex_digit(static_cast<char>(c()))) {
      value = value * 0x10 + static_cast<unsigned>(hex_value(static_cast<char>(c())));
      ++p;
      ++length;
    }
    if (c() == '.') {
      // The digits just read as hexadecimal were the first decimal part of an embedded IPv4
      // address, so they are read again. The address takes two pieces and must therefore start at
      // piece 6 or earlier.
      if (length == 0) return std::unexpected(ParseError::ipv4_in_ipv6_invalid_code_point);
      p -= length;
      if (piece_index > 6) return std::unexpected(ParseError::ipv4_in_ipv6_too_many_pieces);
      unsigned numbers_seen = 0;
      while (c() != -1) {
        std::optional<unsigned> ipv4_piece;
        if (numbers_seen > 0) {
          if (c() == '.' && numbers_seen < 4) {
            ++p;
          } else {
            return std::unexpected(ParseError::ipv4_in_ipv6_invalid_code_point);
          }
        }
        if (c() == -1 || c() < '0' || c() > '9') {
          return std::unexpected(ParseError::ipv4_in_ipv6_invalid_code_point);
        }
        while (c() >= '0' && c() <= '9') {
          const unsigned number = static_cast<unsigned>(c() - '0');
          if (!ipv4_piece) {
            // A digit after a zero means a leading zero, which is refused here: "01" fails while
            // "0" passes.
            ipv4_piece = number;
          } else if (*ipv4_piece == 0) {
            return std::unexpected(ParseError::ipv4_in_ipv6_invalid_code_point);
          } else {
            ipv4_piece = *ipv4_piece * 10 + number;
          }
          if (*ipv4_piece > 255) return std::unexpected(ParseError::ipv4_in_ipv6_out_of_range_part);
          ++p;
        }
        // Two decimal parts make one piece: 192 and 168 give 192 * 256 + 168, which is 0xc0a8.
        address[piece_index] = static_cast<uint16_t>(address[piece_index] * 0x100 + *ipv4_piece);
        ++numbers_seen;
        if (numbers_seen == 2 || numbers_seen == 4) ++piece_index;
      }
      if (numbers_seen != 4) return std::unexpected(ParseError::ipv4_in_ipv6_too_few_parts);
      break;
    }
    if (c() == ':') {
      // A single ':' may not end the address, so "1:" fails. In "1::" the second ':' follows and
      // is handled by the next round.
      ++p;
      if (c() == -1) return std::unexpected(ParseError::ipv6_invalid_code_point);
    } else if (c() != -1) {
      return std::unexpected(ParseError::ipv6_invalid_code_point);
    }
    address[piece_index] = static_cast<uint16_t>(value);
    ++piece_index;
  }
  // For "1::8" the pieces are 1, 0, 8 with compress at 2 and piece_index at 3. One swap moves the
  // 8 from piece 2 to piece 7, and the zeros fill the gap.
  if (compress) {
    std::size_t swaps = piece_index - *compress;
    piece_index = 7;
    while (piece_index != 0 && swaps > 0) {
      std::swap(address[piece_index], address[*compress + swaps - 1]);
      --piece_index;
      --swaps;
    }
  } else if (piece_index != 8) {
    return std::unexpected(ParseError::ipv6_too_few_pieces);
  }
  return address;
}

void append_ipv6(std::string& out, const Ipv6& address) {
  // The first longest run of two or more zero pieces is compressed.
  std::optional<std::size_t> compress;
  // Starting at 1 keeps a lone zero piece from being compressed, and the strict comparison below
  // keeps the first of two equally long runs.
  std::size_t longest = 1;
  for (std::size_t i = 0; i < 8;) {
    if (address[i] != 0) {
      ++i;
      continue;
    }
    std::size_t end = i;
    while (end < 8 && address[end] == 0) ++end;
    if (end - i > longest) {
      longest = end - i;
      compress = i;
    }
    i = end;
  }
  static constexpr char hex[] = "0123456789abcdef";
  bool ignore0 = false;
  for (std::size_t i = 0; i < 8; ++i) {
    if (ignore0 && address[i] == 0) continue;
    ignore0 = false;
    if (compress == i) {
      // After an earlier piece one ':' has already been written, so a second completes the "::".
      // The rest of the run is then skipped through ignore0.
      out += i == 0 ? "::" : ":";
      ignore0 = true;
      continue;
    }
    const unsigned piece = address[i];
    bool started = false;
    for (int shift = 12; shift >= 0; shift -= 4) {
      const unsigned digit = (piece >> shift) & 0xF;
      // Drops leading zeros but writes the last digit in any case: 0x0042 gives "42" and 0 gives
      // "0".
      if (digit != 0 || started || shift == 0) {
        out += hex[digit];
        started = true;
      }
    }
    if (i != 7) out += ':';
  }
}

}  // namespace

// Defined in idna.cpp: the domain parser's Unicode path.
std::expected<std::string, ParseError> unicode_to_ascii(std::string_view domain, bool be_strict);

namespace {

// Domain to ASCII without the strict checks, appended to `out`. `domain` is percent-decoded.
std::expected<void, ParseError> append_domain_to_ascii(std::string& out, std::string_view domain) {
  // Without the strict checks, an ASCII domain does not go through unicode_to_ascii at all.
  if (is_ascii(domain)) {
    append_ascii_lowercase(out, domain);
    return {};
  }
  // Bytes that are not UTF-8 decode to U+FFFD, which UTS #46 never admits.
  if (!is_valid_utf8(domain)) return std::unexpected(ParseError::domain_to_ascii);
  auto ascii = unicode_to_ascii(domain, false);
  if (!ascii) return std::unexpected(ascii.error());
  out += *ascii;
  return {};
}

// What an ASCII domain must be whichever way it was made: not empty, and without the
// characters a domain may not hold.
std::expected<void, ParseError> check_ascii_domain(std::string_view ascii) {
  if (ascii.empty()) return std::unexpected(ParseError::domain_to_ascii);
  for (unsigned char c : ascii) {
    if (is_forbidden_domain_code_point(c)) {
      return std::unexpected(ParseError::domain_invalid_code_point);
    }
  }
  return {};
}

}  // namespace

// `out` may already hold the beginning of a URL. On failure it is left as it was on entry: each
// branch either checks before it appends or cuts back to the old length.
std::expected<void, ParseError> append_parsed_host(std::string& out, std::string_view input,
                                                   HostKind kind) {
  // Tested before `kind`, so an opaque host can be an IPv6 address too.
  if (!input.empty() && input.front() == '[') {
    if (input.size() < 2 || input.back() != ']') return std::unexpected(ParseError::ipv6_unclosed);
    const auto address = parse_ipv6(input.substr(1, input.size() - 2));
    if (!address) return std::unexpected(address.error());
    out += '[';
    append_ipv6(out, *address);
    out += ']';
    return {};
  }
  // An empty opaque host is accepted and adds nothing, whereas an empty domain is refused by
  // check_ascii_domain.
  if (kind == HostKind::opaque) {
    for (unsigned char c : input) {
      if (is_forbidden_host_code_point(c)) {
        return std::unexpected(ParseError::host_invalid_code_point);
      }
    }
    append_percent_encoded(out, input, c0_control_set);
    return {};
  }

  const std::size_t start = out.size();
  const bool plain_ascii = input.find('%') == std::string_view::npos && is_ascii(input);
  if (plain_ascii) {
    // The common case: an ASCII domain is only lowercased.
    append_ascii_lowercase(out, input);
  } else if (auto appended = append_domain_to_ascii(out, percent_decode(input)); !appended) {
    return appended;
  }
  // Taken only after the append, which may have moved the buffer.
  const std::string_view ascii = std::string_view(out).substr(start);
  if (auto valid = check_ascii_domain(ascii); !valid) {
    out.resize(start);
    return valid;
  }
  if (ends_in_a_number(ascii)) {
    // Parsing has to come before the resize, because `ascii` views the very text that is cut off
    // and replaced by the dotted form.
    const auto ipv4 = parse_ipv4(ascii);
    out.resize(start);
    if (!ipv4) return std::unexpected(ipv4.error());
    append_ipv4(out, *ipv4);
  }
  return {};
}

// A numeric domain such as "127.1" is not rewritten as an address here. In strict mode the result
// of unicode_to_ascii is returned directly, without check_ascii_domain.
std::expected<std::string, ParseError> domain_to_ascii_impl(std::string_view domain,
                                                            bool be_strict) {
  if (be_strict) {
    if (!is_valid_utf8(domain)) return std::unexpected(ParseError::domain_to_ascii);
    return unicode_to_ascii(domain, true);
  }
  std::string out;
  if (auto appended = append_domain_to_ascii(out, domain); !appended) {
    return std::unexpected(appended.error());
  }
  if (auto valid = check_ascii_domain(out); !valid) return std::unexpected(valid.error());
  return out;
}

}  // namespace tovel::url::detail
