#pragma once

#include <cstdint>
#include <expected>
#include <string>
#include <string_view>
#include <vector>

namespace tovel::update {

// Decodes one chunk of the page's base64 text, leniently where pages differ and
// strictly where a mistake would corrupt the installer:
//  - the standard alphabet only ("A"-"Z", "a"-"z", "0"-"9", "+", "/");
//  - tab, line feed, carriage return and space are skipped wherever they are;
//  - the first "=" ends the data, whatever follows it;
//  - any other byte before that fails ("bad base64");
//  - bits left over at the end (a lone last character, padding bits) are dropped;
//    neither the count of "=" nor the length is checked.
// So "QQ==", "QQ=", "QQ" and "QQ==garbage!" all give "A", and "Q" gives nothing.
[[nodiscard]] std::expected<std::vector<std::uint8_t>, std::string> decode_chunk_base64(
    std::string_view text);

// The same into `out`, whose earlier contents are replaced; reuses its storage.
// Returns false for bad input, leaving `out` unspecified.
[[nodiscard]] bool decode_chunk_base64_into(std::string_view text, std::vector<std::uint8_t>& out);

}  // namespace tovel::update
