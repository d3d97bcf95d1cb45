/*
 * Reads one named argument from a payload and converts it to the requested type, or returns a text
 * naming the command, the argument and the reason. command_arg gets the JSON value from find_arg,
 * decides what absent or null means for the type, and hands a present value to convert. convert
 * checks the JSON kind first and then applies the number rules of nearest_float and u64_refusal.
 * The template bodies live here, so the instantiations at the end must cover each type that
 * callers use.
 */
#include "tovel/framework/command_arg.h"

#include <cmath>
#include <limits>

namespace tovel::framework {
namespace {

using nlohmann::json;

std::string arg_error(std::string_view command, std::string_view key, std::string_view reason) {
  std::string text(command);
  text.append(": argument ").append(key).append(": ").append(reason);
  return text;
}

std::string_view kind_of(const json& value) {
  switch (value.type()) {
    case json::value_t::null:
      return "null";
    case json::value_t::boolean:
      return "a boolean";
    // The library stores numbers in three ways; the page is told of one kind.
    case json::value_t::number_integer:
    case json::value_t::number_unsigned:
    case json::value_t::number_float:
      return "a number";
    case json::value_t::string:
      return "a string";
    case json::value_t::array:
      return "an array";
    case json::value_t::object:
      return "an object";
    default:
      return "binary data";
  }
}

template <typename T>
constexpr std::string_view expected_kind() {
  if constexpr (std::is_same_v<T, std::string>) {
    return "a string";
  } else if constexpr (std::is_same_v<T, std::uint64_t>) {
    return "an integer from 0 to 18446744073709551615";
  } else {
    return "a number";
  }
}

// A double past FLT_MAX but short of FLT_MAX plus half a float step still rounds to FLT_MAX; from
// there on it rounds to infinity. Casting a value outside the float range is undefined behaviour,
// so those values are settled here instead.
float nearest_float(double value) {
  constexpr double max = std::numeric_limits<float>::max();
  // This is the midpoint between FLT_MAX and 2^128. The midpoint itself counts as overflow, just
  // as rounding to even would take it to infinity.
  constexpr double overflow = max + 0x1p103;  // FLT_MAX is 2^128 - 2^104; its step is 2^104
  if (std::fabs(value) <= max) return static_cast<float>(value);
  const float magnitude =
      std::fabs(value) < overflow ? std::numeric_limits<float>::max() : HUGE_VALF;
  // The sign comes from the input, since magnitude has none: -1e300 gives minus infinity.
  return std::signbit(value) ? -magnitude : magnitude;
}

// The reason an unsigned 64-bit integer cannot be read from a number, or empty when it can.
std::string_view u64_refusal(const json& value) {
  // Must come before the next test, because is_number_integer is true for unsigned values as well.
  if (value.is_number_unsigned()) return {};
  if (value.is_number_integer()) {
    // The parser stores non-negative integers as unsigned, but JSON built in code can hold a
    // signed 5, which is accepted.
    return value.get<std::int64_t>() < 0 ? "got a negative integer" : std::string_view{};
  }
  // The parser keeps integers beyond the 64-bit ranges as floats, so a whole number of that size
  // was most likely written as an integer that does not fit.
  const double d = value.get<double>();
  if (std::trunc(d) != d) return "got a number with a fraction or exponent";
  // Equality counts: -9223372036854775809 does not fit 64 bits and, as a double, rounds to exactly
  // -2^63.
  if (d <= -0x1p63) return "got a negative integer";
  // 18446744073709551616 is 2^64 and so out of range, while 5.0 and 1e3 are whole but small and
  // get the second text.
  return d >= 0x1p64 ? "got a number out of range" : "got a number with a fraction or exponent";
}

template <typename T>
std::expected<T, std::string> convert(const json& value, std::string_view command,
                                      std::string_view key) {
  // For an unsigned integer this lets any number through, so 5.0 passes here and is refused below
  // with a more exact reason.
  const bool right_kind = std::is_same_v<T, std::string> ? value.is_string() : value.is_number();
  if (!right_kind) {
    std::string reason = "expected ";
    reason.append(expected_kind<T>()).append(", got ").append(kind_of(value));
    return std::unexpected(arg_error(command, key, reason));
  }
  if constexpr (std::is_same_v<T, std::string>) {
    return value.get<std::string>();
  } else if constexpr (std::is_same_v<T, double>) {
    return value.get<double>();
  } else if constexpr (std::is_same_v<T, float>) {
    // Integers go to float directly: through a double they could be rounded twice.
    if (value.is_number_unsigned()) return static_cast<float>(value.get<std::uint64_t>());
    // Take -(2^60 + 2^36 + 1): a double drops the 1, leaving a tie that rounds to -2^60, while the
    // direct cast correctly gives -(2^60 + 2^37).
    if (value.is_number_integer()) return static_cast<float>(value.get<std::int64_t>());
    return nearest_float(value.get<double>());
  } else {
    if (std::string_view refusal = u64_refusal(value); !refusal.empty()) {
      std::string reason = "expected ";
      reason.append(expected_kind<T>()).append(", ").append(refusal);
      return std::unexpected(arg_error(command, key, reason));
    }
    if (value.is_number_unsigned()) return value.get<std::uint64_t>();
    // u64_refusal has ruled out negative values and floats, so a non-negative signed integer is
    // left and the cast keeps its value.
    return static_cast<std::uint64_t>(value.get<std::int64_t>());
  }
}

// The argument's JSON value; nullptr when it is absent or null.
std::expected<const json*, std::string> find_arg(const InvokePayload& payload,
                                                 std::string_view command, std::string_view key) {
  const json* args = std::get_if<json>(&payload.body);
  if (args == nullptr) {
    return std::unexpected(
        arg_error(command, key, "the call carries a raw body, not named arguments"));
  }
  if (!args->is_object()) {
    std::string reason = "expected the arguments as an object, got ";
    reason.append(kind_of(*args));
    return std::unexpected(arg_error(command, key, reason));
  }
  auto it = args->find(key);
  // Absent and null are merged here; command_arg looks again when a required argument needs to
  // tell them apart.
  if (it == args->end() || it->is_null()) return nullptr;
  // Points into the payload, so it is valid only while the payload lives unchanged.
  return &*it;
}

}  // namespace

template <CommandArgType T>
std::expected<T, std::string> command_arg(const InvokePayload& payload, std::string_view command,
                                          std::string_view key) {
  auto found = find_arg(payload, command, key);
  if (!found) return std::unexpected(std::move(found.error()));
  const json* value = *found;
  if constexpr (is_optional_arg<T>::value) {
    // An empty optional is a success. A present value of the wrong kind still fails, for optional
    // arguments too.
    if (value == nullptr) return T{};
    return convert<typename T::value_type>(*value, command, key);
  } else {
    if (value == nullptr) {
      // std::get cannot throw here: find_arg has already established that the body is a JSON
      // object.
      if (!std::get<json>(payload.body).contains(key)) {
        return std::unexpected(arg_error(command, key, "missing"));
      }
      std::string reason = "expected ";
      reason.append(expected_kind<T>()).append(", got null");
      return std::unexpected(arg_error(command, key, reason));
    }
    return convert<T>(*value, command, key);
  }
}

// These match the extern template declarations in the header. A type declared there but not
// instantiated here would leave its callers without a definition at link time.
template std::expected<std::string, std::string> command_arg(const InvokePayload&, std::string_view,
                                                             std::string_view);
template std::expected<double, std::string> command_arg(const InvokePayload&, std::string_view,
                                                        std::string_view);
template std::expected<float, std::string> command_arg(const InvokePayload&, std::string_view,
                                                       std::string_view);
template std::expected<std::uint64_t, std::string> command_arg(const InvokePayload&,
                                                               std::string_view, std::string_view);
template std::expected<std::optional<std::string>, std::string> command_arg(const InvokePayload&,
                                                                            std::string_view,
                                                                            std::string_view);
template std::expected<std::optional<double>, std::string> command_arg(const InvokePayload&,
                                                                       std::string_view,
                                                                       std::string_view);
template std::expected<std::optional<float>, std::string> command_arg(const InvokePayload&,
                                                                      std::string_view,
                                                                      std::string_view);
template std::expected<std::optional<std::uint64_t>, std::string> command_arg(const InvokePayload&,
                                                                              std::string_view,
                                                                              std::string_view);

}  // namespace tovel::framework
