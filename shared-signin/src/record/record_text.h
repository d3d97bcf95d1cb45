#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tovel::signin::record {

// The four members of a record text as they were read, before the field rules.
struct RecordFields {
  std::uint8_t v = 0;
  std::string user_id;
  std::string refresh_token;
  std::int64_t updated_at = 0;
};

// Strict JSON reading of a record text, in object or array form. None for any
// syntax error (ill-formed UTF-8 included), wrong member type, duplicate member,
// missing required member or anything but white space after the value.
[[nodiscard]] std::optional<RecordFields> parse_record_text(std::string_view text);

}  // namespace tovel::signin::record
