// Answering a call from a command body whose core gives the JSON value or the failure text.
#pragma once

#include <expected>
#include <nlohmann/json.hpp>
#include <string>
#include <utility>

#include <tovel/framework/invoke.h>

namespace tovel {

inline void reject(framework::Invoke& call, std::string text) {
  framework::resolve_invoke(std::move(call.resolver), std::unexpected(std::move(text)));
}

inline void answer(framework::Invoke& call, std::expected<nlohmann::json, std::string> outcome) {
  if (!outcome) return reject(call, std::move(outcome.error()));
  framework::resolve_invoke(std::move(call.resolver), framework::invoke_response_json(*outcome));
}

}  // namespace tovel
