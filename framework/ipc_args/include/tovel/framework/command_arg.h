// Reading one named argument of a command from its payload. A failure is a text that a page can
// read on its own: the command, the argument and the reason, as in
// "tts_speak: argument rate: expected a number, got a string".
//
// The type says how the argument is read:
//   std::string     a JSON string
//   double          any JSON number
//   float           any JSON number, converted to the nearest 32-bit float
//   std::uint64_t   a JSON integer from 0 to 2^64-1; a number written with a fraction or an
//                   exponent fails, 5.0 included
// and std::optional of one of these for an optional argument. A required argument that is absent
// or null fails; an optional one that is absent or null yields std::nullopt. A raw body has no
// named arguments, so every read from it fails.
#pragma once

#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>

#include <tovel/framework/invoke_payload.h>

namespace tovel::framework {

template <typename T>
concept CommandArgValue = std::is_same_v<T, std::string> || std::is_same_v<T, double> ||
    std::is_same_v<T, float> || std::is_same_v<T, std::uint64_t>;

template <typename T>
struct is_optional_arg : std::false_type {};
template <CommandArgValue T>
struct is_optional_arg<std::optional<T>> : std::true_type {};

template <typename T>
concept CommandArgType = CommandArgValue<T> || is_optional_arg<T>::value;

template <CommandArgType T>
[[nodiscard]] std::expected<T, std::string> command_arg(const InvokePayload& payload,
                                                        std::string_view command,
                                                        std::string_view key);

extern template std::expected<std::string, std::string> command_arg(const InvokePayload&,
                                                                    std::string_view,
                                                                    std::string_view);
extern template std::expected<double, std::string> command_arg(const InvokePayload&,
                                                               std::string_view, std::string_view);
extern template std::expected<float, std::string> command_arg(const InvokePayload&,
                                                              std::string_view, std::string_view);
extern template std::expected<std::uint64_t, std::string> command_arg(const InvokePayload&,
                                                                      std::string_view,
                                                                      std::string_view);
extern template std::expected<std::optional<std::string>, std::string> command_arg(
    const InvokePayload&, std::string_view, std::string_view);
extern template std::expected<std::optional<double>, std::string> command_arg(const InvokePayload&,
                                                                              std::string_view,
                                                                              std::string_view);
extern template std::expected<std::optional<float>, std::string> command_arg(const InvokePayload&,
                                                                             std::string_view,
                                                                             std::string_view);
extern template std::expected<std::optional<std::uint64_t>, std::string> command_arg(
    const InvokePayload&, std::string_view, std::string_view);

}  // namespace tovel::framework
