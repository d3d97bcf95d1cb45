// Failures of the framework travel as values that carry one display text.
#pragma once

#include <expected>
#include <string>
#include <utility>

namespace tovel::framework {

// A framework failure. The text is short and readable; it is what reaches a page when a
// command passes the failure on.
struct Error {
  std::string text;
};

template <class T>
using Result = std::expected<T, Error>;

[[nodiscard]] inline std::unexpected<Error> fail(std::string text) {
  return std::unexpected(Error{std::move(text)});
}

// The display text of a framework failure.
[[nodiscard]] inline const std::string& framework_error_text(const Error& error) {
  return error.text;
}

}  // namespace tovel::framework
