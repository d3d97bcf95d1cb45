// The answer to one page call and its form on the wire back to the page.
#pragma once

#include <expected>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <string_view>

namespace tovel::framework {

// A success: the JSON text of the value that resolves the page's promise.
struct InvokeBody {
  std::string json;
};

// Success carries a JSON body; failure carries the one text that rejects the page's promise as
// a plain string.
using InvokeResult = std::expected<InvokeBody, std::string>;

// The body of a success with this value: null, true and false, numbers, strings and objects.
// One overload on purpose: a bool overload would also take every integer.
[[nodiscard]] InvokeBody invoke_response_json(const nlohmann::json& value);

// The reply text that the page-side interface decodes: "o" and the JSON text, or "e" and the
// failure text.
[[nodiscard]] std::string encode_reply(const InvokeResult& result);

}  // namespace tovel::framework
