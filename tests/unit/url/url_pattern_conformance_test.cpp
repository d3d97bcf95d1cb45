// URL patterns against the web-platform-tests data (urlpatterntestdata.json).
//
// Every constructor-string case runs: its pattern compiles to the expected component strings
// and matches its URL inputs as expected, or, when the standard refuses the pattern, compiling
// fails. Patterns that use syntax beyond fixed text and "*" must fail to compile; they are
// listed below with the syntax they use, and the test checks that exactly those are refused.
// Cases outside the interface (a base URL, options, inputs given as component dictionaries)
// are counted and named in the summary, not run. The dictionary-form patterns run the same way
// through compile_url_pattern(UrlPatternInit), as a second check of the canonicalisation.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <iostream>
#include <map>
#include <set>
#include <string>

#include <tovel/url/url_pattern.h>

#include "wpt_data.h"

namespace tovel::url {
namespace {

constexpr const char* kComponents[] = {"protocol", "username", "password", "hostname",
                                       "port",     "pathname", "search",   "hash"};

std::string_view component_of(const UrlPattern& p, std::string_view name) {
  if (name == "protocol") return p.protocol();
  if (name == "username") return p.username();
  if (name == "password") return p.password();
  if (name == "hostname") return p.hostname();
  if (name == "port") return p.port();
  if (name == "pathname") return p.pathname();
  if (name == "search") return p.search();
  return p.hash();
}

// Constructor strings whose syntax the matcher refuses, with the syntax each one uses.
const std::map<std::string, std::string>& beyond_supported_syntax() {
  static const std::string named = "named groups";
  static const std::string regexp = "regular-expression groups";
  static const std::string modifier = "modifiers";
  static const std::map<std::string, std::string> patterns = {
      {"http{s}?://{*.}?example.com/:product/:endpoint", modifier + ", " + named},
      {"https://example.com/*?foo", modifier},
      {"https://example.com/:name?foo", named + ", " + modifier},
      {"https://example.com/:name\\?foo", named},
      {"https://example.com/(bar)?foo", regexp + ", " + modifier},
      {"https://example.com/(bar)\\?foo", regexp},
      {"https://example.com/{bar}?foo", modifier},
      {"https://{sub.}?example.com/foo", modifier},
      {"https://{sub.}?example{.com/}foo", modifier},
      {"https://(sub.)?example.com/foo", regexp + ", " + modifier},
      {"https://(sub.)?example(.com/)foo", regexp + ", " + modifier},
      {"https://(sub(?:.))?example.com/foo", regexp + ", " + modifier},
      {"https://:user::pass@example.com", named},
      {"http://[:address]/", named},
      {"http://[\\:\\:AB\\::num]/", named},
      {"data\\:text/javascript,let x = 100/:tens?5;", named + ", " + modifier},
  };
  return patterns;
}

// A second, coarser reading of the pattern syntax, independent of the library's: a named group
// (':' and a name), a regular-expression group other than "(.*)" (which is "*" spelled out), or
// a modifier ('?', '+' or '*' right after a group or a wildcard).
bool uses_beyond_syntax(std::string_view p) {
  bool after_group = false;
  for (std::size_t i = 0; i < p.size(); ++i) {
    const auto c = static_cast<unsigned char>(p[i]);
    if (c == '\\') {
      ++i;
      after_group = false;
      continue;
    }
    if (after_group && (c == '?' || c == '+' || c == '*')) return true;
    after_group = false;
    if (c == ':' && i + 1 < p.size()) {
      const auto n = static_cast<unsigned char>(p[i + 1]);
      if (std::isalpha(n) || n == '_' || n == '$' || n >= 0x80) return true;
    }
    if (c == '(') {
      if (p.substr(i, 4) != "(.*)") return true;
      i += 3;
      after_group = true;
    }
    if (c == '}' || c == '*') after_group = true;
  }
  return false;
}

bool dictionary_uses_beyond_syntax(const nlohmann::json& object) {
  for (const char* name : kComponents) {
    if (object.contains(name) && uses_beyond_syntax(object[name].get<std::string>())) return true;
  }
  return false;
}

// Why a case is not run, or "" when it is.
std::string outside_interface(const nlohmann::json& c) {
  const auto& pattern = c["pattern"];
  for (std::size_t i = 1; i < pattern.size(); ++i) {
    if (pattern[i].is_string()) return "base URL";
    if (pattern[i].is_object() && !pattern[i].empty()) return "options";
  }
  if (pattern.empty()) return "no pattern";
  if (pattern[0].is_object() && pattern[0].contains("baseURL")) return "base URL";
  if (pattern[0].is_object() && pattern[0].contains("ignoreCase")) return "options";
  return "";
}

struct Tally {
  int total = 0, passed = 0, refused = 0;
  std::map<std::string, int> skipped;  // reason -> count
  int inputs_run = 0, inputs_skipped = 0;
};

UrlPatternInit init_from(const nlohmann::json& object) {
  UrlPatternInit init;
  const auto get = [&](const char* key) -> std::optional<std::string> {
    if (!object.contains(key)) return std::nullopt;
    return object[key].get<std::string>();
  };
  init.protocol = get("protocol");
  init.username = get("username");
  init.password = get("password");
  init.hostname = get("hostname");
  init.port = get("port");
  init.pathname = get("pathname");
  init.search = get("search");
  init.hash = get("hash");
  return init;
}

// Runs one case; returns "" when it passes.
std::string check_case(const nlohmann::json& c, bool constructor_string, Tally& tally,
                       bool& refused) {
  refused = false;
  const auto& pattern_json = c["pattern"][0];
  const std::string pattern_text = constructor_string ? pattern_json.get<std::string>() : "";
  const auto pattern = constructor_string ? compile_url_pattern(pattern_text)
                                          : compile_url_pattern(init_from(pattern_json));
  const bool want_error = c.contains("expected_obj") && c["expected_obj"] == "error";
  const bool beyond = constructor_string ? beyond_supported_syntax().contains(pattern_text)
                                         : dictionary_uses_beyond_syntax(pattern_json);
  if (want_error) return pattern ? "compiled, but the standard refuses it" : "";
  if (constructor_string && beyond != uses_beyond_syntax(pattern_text)) {
    return "the list of refused patterns and the syntax check disagree";
  }
  if (beyond) {
    refused = true;
    return pattern ? "compiled although it uses syntax beyond fixed text and wildcards" : "";
  }
  if (!pattern) return "refused: " + pattern.error();
  std::string diff;
  for (const char* name : kComponents) {
    std::string expected;
    const auto& expected_obj = c.value("expected_obj", nlohmann::json::object());
    const auto& empty = c.value("exactly_empty_components", nlohmann::json::array());
    if (expected_obj.contains(name)) {
      expected = expected_obj[name];
    } else if (std::find(empty.begin(), empty.end(), name) != empty.end()) {
      expected = "";
    } else if (!constructor_string && pattern_json.contains(name) &&
               !pattern_json[name].get<std::string>().empty()) {
      expected = pattern_json[name];
    } else {
      expected = "*";
    }
    const std::string_view got = component_of(*pattern, name);
    if (got != expected) {
      diff += std::string(name) + ": got \"" + std::string(got) + "\" want \"" + expected + "\"; ";
    }
  }
  const auto& inputs = c.value("inputs", nlohmann::json::array());
  if (inputs.size() == 1 && inputs[0].is_string()) {
    ++tally.inputs_run;
    const bool want_match = c.contains("expected_match") && c["expected_match"].is_object();
    const bool matched = pattern->test(inputs[0].get<std::string>());
    if (matched != want_match) {
      diff += "input \"" + inputs[0].get<std::string>() +
              "\": " + (matched ? "matches" : "does not match") + "; ";
    }
  } else if (!inputs.empty()) {
    ++tally.inputs_skipped;
  }
  return diff;
}

void run_cases(bool constructor_string) {
  const nlohmann::json data = test::load_wpt_json("urlpatterntestdata.json");
  Tally tally;
  std::set<std::string> refused_patterns;
  for (const auto& c : data) {
    if (c["pattern"].empty() || c["pattern"][0].is_string() != constructor_string) continue;
    if (const std::string reason = outside_interface(c); !reason.empty()) {
      ++tally.skipped[reason];
      continue;
    }
    ++tally.total;
    bool refused = false;
    const std::string diff = check_case(c, constructor_string, tally, refused);
    if (!diff.empty()) {
      ADD_FAILURE() << "pattern " << c["pattern"].dump() << ": " << diff;
      continue;
    }
    ++tally.passed;
    if (refused) {
      ++tally.refused;
      if (constructor_string) refused_patterns.insert(c["pattern"][0].get<std::string>());
    }
  }
  if (constructor_string) {
    for (const auto& [pattern, syntax] : beyond_supported_syntax()) {
      EXPECT_TRUE(refused_patterns.contains(pattern)) << "listed but not in the data: " << pattern;
    }
  }
  std::cout << (constructor_string ? "constructor strings" : "dictionary patterns") << ": "
            << tally.passed << " of " << tally.total << " pass (" << tally.refused
            << " of them refused as beyond the supported syntax); URL inputs run "
            << tally.inputs_run << ", given as dictionaries and not run " << tally.inputs_skipped;
  for (const auto& [reason, count] : tally.skipped) {
    std::cout << "; not run, " << reason << ": " << count;
  }
  std::cout << "\n";
}

TEST(UrlPatternConformance, ConstructorStringCases) { run_cases(true); }

TEST(UrlPatternConformance, DictionaryCases) { run_cases(false); }

}  // namespace
}  // namespace tovel::url
