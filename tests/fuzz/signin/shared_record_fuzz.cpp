// Any text as a stored sign-in record. The reader takes the same texts as a reference built on
// nlohmann's reader and the record's rules, with the same fields; a record that reads writes the
// exact bytes of the shared format, and those bytes read back to the same record.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <tovel/signin/shared_record.h>

#include "fuzz_check.h"
#include "json_text.h"

namespace {

using nlohmann::json;
using tovel::signin::SharedRecord;

struct Fields {
  std::string user_id;
  std::string refresh_token;
  std::int64_t updated_at = 0;
};

bool ascii_alnum(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
}

bool user_id_allowed(const std::string& id) {
  return !id.empty() && id.size() <= 64 &&
         std::ranges::all_of(id, [](char c) { return ascii_alnum(c) || c == '_' || c == '-'; });
}

bool refresh_token_allowed(const std::string& token) {
  return token.size() >= 16 && token.size() <= 4096 && std::ranges::all_of(token, [](char c) {
           return ascii_alnum(c) || std::string_view("+-./=_~").find(c) != std::string_view::npos;
         });
}

// How deep the deepest value lies, the whole text's value being at 0.
std::size_t deepest(const json& value) {
  std::size_t below = 0;
  if (value.is_structured()) {
    for (const auto& child : value) below = std::max(below, 1 + deepest(child));
  }
  return below;
}

std::optional<std::int64_t> int64_value(const json& value) {
  if (value.is_number_unsigned()) {
    const auto u = value.get<std::uint64_t>();
    if (u > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) return {};
    return static_cast<std::int64_t>(u);
  }
  if (value.is_number_integer()) return value.get<std::int64_t>();
  return std::nullopt;
}

// The reference's answer: the record's fields, or none, or no answer at all.
struct Verdict {
  bool decided = true;
  std::optional<Fields> fields;
};

Verdict reference_record(std::string_view text) {
  // nlohmann's reader ends its input at a NUL byte, which no JSON text holds.
  if (text.find('\0') != std::string_view::npos) return {};
  const std::size_t first = text.find_first_not_of(" \t\n\r");
  if (first == std::string_view::npos || (text[first] != '{' && text[first] != '[')) {
    return {};
  }
  std::vector<std::string> top_keys;
  const json value = json::parse(
      text,
      [&](int depth, json::parse_event_t event, json& parsed) {
        if (event == json::parse_event_t::key && depth == 1) {
          top_keys.push_back(parsed.get<std::string>());
        }
        return true;
      },
      /*allow_exceptions=*/false);
  if (value.is_discarded()) {
    // nlohmann's reader refuses numbers beyond a double's range, which the record reader skips
    // in members it does not read: such a text the reference cannot decide.
    if (tovel::fuzz::json_text_shape(text, tovel::fuzz::ByteOrderMark::refused,
                                     tovel::fuzz::NumberRange::unlimited)) {
      return Verdict{.decided = false, .fields = std::nullopt};
    }
    return {};
  }
  // The reader bounds the nesting of the values it skips.
  if (deepest(value) > 128) return {};

  const json* v = nullptr;
  const json* user_id = nullptr;
  const json* refresh_token = nullptr;
  const json* updated_at = nullptr;
  if (value.is_object()) {
    for (const char* key : {"v", "user_id", "refresh_token", "updated_at"}) {
      if (std::ranges::count(top_keys, key) > 1) return {};
    }
    const auto member = [&](const char* key) {
      const auto found = value.find(key);
      return found == value.end() ? nullptr : &*found;
    };
    v = member("v");
    user_id = member("user_id");
    refresh_token = member("refresh_token");
    updated_at = member("updated_at");
  } else {
    if (value.size() < 3 || value.size() > 4) return {};
    v = &value[0];
    user_id = &value[1];
    refresh_token = &value[2];
    if (value.size() == 4) updated_at = &value[3];
  }
  if (v == nullptr || !v->is_number_unsigned() || v->get<std::uint64_t>() != 1) return {};
  if (user_id == nullptr || !user_id->is_string()) return {};
  if (refresh_token == nullptr || !refresh_token->is_string()) return {};
  Fields fields{user_id->get<std::string>(), refresh_token->get<std::string>(), 0};
  if (updated_at != nullptr) {
    const auto time = int64_value(*updated_at);
    if (!time) return {};
    fields.updated_at = *time;
  }
  if (!user_id_allowed(fields.user_id) || !refresh_token_allowed(fields.refresh_token)) return {};
  return {.decided = true, .fields = std::move(fields)};
}

// The shared format: compact, these four members in this order, nothing escaped.
std::string format_text(const Fields& fields) {
  nlohmann::ordered_json object;
  object["v"] = 1;
  object["user_id"] = fields.user_id;
  object["refresh_token"] = fields.refresh_token;
  object["updated_at"] = fields.updated_at;
  return object.dump();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const auto record = SharedRecord::from_json(text);
  const Verdict verdict = reference_record(text);
  if (!verdict.decided) return 0;
  const std::optional<Fields>& expected = verdict.fields;
  FUZZ_REQUIRE(record.has_value() == expected.has_value());
  if (!record) return 0;
  FUZZ_REQUIRE(record->v() == 1);
  FUZZ_REQUIRE(record->user_id() == expected->user_id);
  FUZZ_REQUIRE(record->refresh_token() == expected->refresh_token);
  FUZZ_REQUIRE(record->updated_at() == expected->updated_at);

  const std::string written = record->to_json();
  FUZZ_REQUIRE(written == format_text(*expected));
  const auto again = SharedRecord::from_json(written);
  FUZZ_REQUIRE(again == record);
  FUZZ_REQUIRE(again->to_json() == written);
  return 0;
}
