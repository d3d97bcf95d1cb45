// Any arguments a command may be called with, read as every argument type. The first byte's top
// bit makes the rest a raw body; otherwise the rest is read twice: as the arguments' JSON text,
// each of its keys read, and as the one value of the key "k", whose text then decides alone
// what each type must give: strings only from strings; any number as a double, and as the
// nearest float of the value a JSON reader gives (an integer directly); an unsigned 64-bit
// integer only from an integer written without fraction or exponent, from 0 to 2^64-1.
#include <charconv>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <expected>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include <tovel/framework/command_arg.h>

#include "fuzz_check.h"
#include "json_text.h"

namespace {

using nlohmann::json;
using tovel::framework::command_arg;
using tovel::framework::InvokePayload;
using tovel::framework::RawBody;

constexpr std::string_view command = "fuzz_cmd";

std::string error_text(std::string_view key, std::string_view reason) {
  return std::string(command) + ": argument " + std::string(key) + ": " + std::string(reason);
}

std::string kind_of(const json& value) {
  if (value.is_null()) return "null";
  if (value.is_boolean()) return "a boolean";
  if (value.is_number()) return "a number";
  if (value.is_string()) return "a string";
  if (value.is_array()) return "an array";
  return "an object";
}

// What every type must give when the value is absent, null or of the wrong kind, and where the
// payload holds no named arguments at all: the same for the text-decided and the tree-decided
// checks.
template <typename T>
std::optional<std::expected<T, std::string>> shared_outcome(const InvokePayload& payload,
                                                            std::string_view key,
                                                            std::string_view wanted) {
  using Value = std::expected<T, std::string>;
  constexpr bool optional = tovel::framework::is_optional_arg<T>::value;
  const json* args = std::get_if<json>(&payload.body);
  if (args == nullptr) {
    return Value(std::unexpect,
                 error_text(key, "the call carries a raw body, not named arguments"));
  }
  if (!args->is_object()) {
    return Value(std::unexpect,
                 error_text(key, "expected the arguments as an object, got " + kind_of(*args)));
  }
  const auto found = args->find(key);
  if (found == args->end() || found->is_null()) {
    if constexpr (optional) {
      return Value(T{});
    } else {
      return Value(
          std::unexpect,
          error_text(key, found == args->end() ? std::string("missing")
                                               : "expected " + std::string(wanted) + ", got null"));
    }
  }
  const bool text_wanted = wanted == "a string";
  if (text_wanted ? !found->is_string() : !found->is_number()) {
    return Value(std::unexpect,
                 error_text(key, "expected " + std::string(wanted) + ", got " + kind_of(*found)));
  }
  return std::nullopt;
}

template <typename T>
void check_outcome(const std::expected<T, std::string>& got,
                   const std::expected<T, std::string>& expected) {
  FUZZ_REQUIRE(got.has_value() == expected.has_value());
  if (got) FUZZ_REQUIRE(*got == *expected);
  if (!got) FUZZ_REQUIRE(got.error() == expected.error());
}

float nearest_float_of_double(double value) {
  // Hexadecimal is exact, and strtof rounds it once, to nearest, overflowing to infinity.
  char hex[64];
  std::snprintf(hex, sizeof hex, "%a", value);
  return std::strtof(hex, nullptr);
}

// The nearest float of a number as the JSON reader holds it, an integer directly.
float nearest_float_of(const json& number) {
  if (number.is_number_unsigned()) {
    return std::strtof(std::to_string(number.get<std::uint64_t>()).c_str(), nullptr);
  }
  if (number.is_number_integer()) {
    return std::strtof(std::to_string(number.get<std::int64_t>()).c_str(), nullptr);
  }
  return nearest_float_of_double(number.get<double>());
}

// The tree-decided reads: each type against the kind of the value, floats also by value.
template <typename T>
void check_kinds(const InvokePayload& payload, std::string_view key, std::string_view wanted) {
  const auto got = command_arg<T>(payload, command, key);
  const auto expected = shared_outcome<T>(payload, key, wanted);
  if (expected) {
    check_outcome(got, *expected);
  } else if (wanted == "a string") {
    FUZZ_REQUIRE(got.has_value());
  } else if constexpr (std::is_same_v<T, float> || std::is_same_v<T, std::optional<float>>) {
    const json& number = *std::get<json>(payload.body).find(key);
    FUZZ_REQUIRE(got && *got == nearest_float_of(number));
  }
}

void check_every_type(const InvokePayload& payload, std::string_view key) {
  constexpr std::string_view u64 = "an integer from 0 to 18446744073709551615";
  check_kinds<std::string>(payload, key, "a string");
  check_kinds<double>(payload, key, "a number");
  check_kinds<float>(payload, key, "a number");
  check_kinds<std::uint64_t>(payload, key, u64);
  check_kinds<std::optional<std::string>>(payload, key, "a string");
  check_kinds<std::optional<double>>(payload, key, "a number");
  check_kinds<std::optional<float>>(payload, key, "a number");
  check_kinds<std::optional<std::uint64_t>>(payload, key, u64);
}

// A JSON number as written: -? int frac? exp?, already known to be one.
struct NumberText {
  std::string text;
  bool integer;   // no fraction, no exponent
  bool negative;  // a leading minus
};

template <typename T>
void check_number(const InvokePayload& payload, const NumberText& number) {
  constexpr bool optional = tovel::framework::is_optional_arg<T>::value;
  using Value = typename std::conditional_t<optional, T, std::optional<T>>::value_type;
  constexpr std::string_view u64 = "an integer from 0 to 18446744073709551615";
  const auto got = command_arg<T>(payload, command, "k");
  std::optional<Value> value;
  if (got) {
    if constexpr (optional) {
      FUZZ_REQUIRE(got->has_value());
      value = **got;
    } else {
      value = *got;
    }
  }
  const double as_double = std::strtod(number.text.c_str(), nullptr);
  if constexpr (std::is_same_v<Value, double>) {
    // By value: the reader gives -0 as the integer 0.
    FUZZ_REQUIRE(value && *value == as_double);
  } else if constexpr (std::is_same_v<Value, float>) {
    // An integer that the reader keeps as an integer goes to the nearest float directly.
    std::int64_t i = 0;
    std::uint64_t u = 0;
    const char* first = number.text.data();
    const char* last = first + number.text.size();
    const bool exact_integer =
        number.integer && (std::from_chars(first, last, i).ec == std::errc{} ||
                           std::from_chars(first, last, u).ec == std::errc{});
    const float expected = exact_integer ? std::strtof(number.text.c_str(), nullptr)
                                         : nearest_float_of_double(as_double);
    FUZZ_REQUIRE(value && *value == expected);
  } else {
    std::uint64_t expected = 0;
    const std::string_view digits = std::string_view(number.text).substr(number.negative ? 1 : 0);
    const bool in_range =
        std::from_chars(digits.data(), digits.data() + digits.size(), expected).ec == std::errc{};
    if (number.integer && in_range && (!number.negative || expected == 0)) {
      FUZZ_REQUIRE(value && *value == expected);
      return;
    }
    // Written as an integer, the reason is exact. Otherwise the reader has only the value: a
    // whole one beyond the 64-bit integers was most likely written as an integer too.
    const bool whole = std::trunc(as_double) == as_double;
    std::string reason = "got a number with a fraction or exponent";
    if (number.integer ? number.negative : whole && as_double <= -0x1p63) {
      reason = "got a negative integer";
    } else if (number.integer || (whole && as_double >= 0x1p64)) {
      reason = "got a number out of range";
    }
    FUZZ_REQUIRE(!got);
    FUZZ_REQUIRE(got.error() == error_text("k", "expected " + std::string(u64) + ", " + reason));
  }
}

void check_one_value(std::string_view value_text) {
  const auto shape = tovel::fuzz::json_text_shape(value_text);
  if (!shape) return;
  const std::string wrapped = "{\"k\":" + std::string(value_text) + "}";
  json args = json::parse(wrapped, nullptr, /*allow_exceptions=*/false);
  FUZZ_REQUIRE(args.is_object());
  const InvokePayload payload{std::move(args)};
  check_every_type(payload, "k");
  if (shape->kind != '-' && (shape->kind < '0' || shape->kind > '9')) return;

  const std::size_t first = value_text.find_first_not_of(" \t\n\r");
  const std::size_t last = value_text.find_last_not_of(" \t\n\r");
  NumberText number{std::string(value_text.substr(first, last - first + 1)), true, false};
  number.integer = number.text.find_first_of(".eE") == std::string::npos;
  number.negative = number.text.front() == '-';
  check_number<double>(payload, number);
  check_number<float>(payload, number);
  check_number<std::uint64_t>(payload, number);
  check_number<std::optional<double>>(payload, number);
  check_number<std::optional<float>>(payload, number);
  check_number<std::optional<std::uint64_t>>(payload, number);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::string_view rest(reinterpret_cast<const char*>(data) + 1, size - 1);
  if ((data[0] & 0x80) != 0) {
    check_every_type(InvokePayload{RawBody(rest.begin(), rest.end())}, "k");
    return 0;
  }
  json args = json::parse(rest, nullptr, /*allow_exceptions=*/false);
  if (!args.is_discarded()) {
    std::vector<std::string> keys = {"k", ""};
    if (args.is_object()) {
      for (const auto& [key, value] : args.items()) keys.push_back(key);
    }
    const InvokePayload payload{std::move(args)};
    for (const auto& key : keys) check_every_type(payload, key);
  }
  check_one_value(rest);
  return 0;
}
