// A stand-in environment for the rules that read it: a table of set variables.
#pragma once

#include <map>
#include <string>

#include <tovel/startup/env.h>

namespace tovel::test {

inline EnvLookup env_of(std::map<std::string, std::string> vars) {
  return [vars = std::move(vars)](std::string_view name) -> std::optional<std::string> {
    auto it = vars.find(std::string(name));
    if (it == vars.end()) return std::nullopt;
    return it->second;
  };
}

}  // namespace tovel::test
