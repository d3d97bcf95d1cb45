// The URL parser against the web-platform-tests data: every case of urltestdata.json and
// toascii.json. A case that does not pass is listed below by input, with its reason; a listed
// case that starts to pass fails the test, so the lists stay true.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include <tovel/url/url.h>

#include "wpt_data.h"

namespace tovel::url {
namespace {

// What the URL API's getters return, built from our accessors.
struct Observed {
  std::string href, origin, protocol, username, password, host, hostname, port, pathname, search,
      hash;
};

Observed observe(const Url& url) {
  Observed o;
  o.href = url.href();
  o.origin = url.origin();
  o.protocol = std::string(url.scheme()) + ":";
  o.username = url.username();
  o.password = url.password();
  o.hostname = url.host().value_or("");
  o.port = url.port() ? std::to_string(*url.port()) : "";
  o.host = o.hostname + (o.port.empty() ? "" : ":" + o.port);
  o.pathname = url.pathname();
  const std::string query(url.query().value_or(""));
  o.search = query.empty() ? "" : "?" + query;
  const std::string fragment(url.fragment().value_or(""));
  o.hash = fragment.empty() ? "" : "#" + fragment;
  return o;
}

// Cases that do not pass, by input, with the reason. Kept empty while everything passes.
const std::map<std::string, std::string>& known_url_failures() {
  static const std::map<std::string, std::string> known;
  return known;
}

// Returns "" when the case passes, otherwise what differs.
std::string check_url_case(const nlohmann::json& c) {
  const std::string input = c["input"];
  std::expected<Url, ParseError> url = std::unexpected(ParseError::too_long);
  if (c["base"].is_null()) {
    url = parse_url(input);
  } else {
    const auto base = parse_url(c["base"].get<std::string>());
    if (base) url = parse_url(input, *base);
  }
  const bool want_failure = c.value("failure", false);
  if (want_failure) return url ? "parsed as " + std::string(url->href()) : "";
  if (!url) return "failed with " + std::string(to_string(url.error()));
  const Observed o = observe(*url);
  std::string diff;
  const auto expect = [&](const char* key, const std::string& got) {
    if (c.contains(key) && c[key].get<std::string>() != got) {
      diff +=
          std::string(key) + ": got \"" + got + "\" want \"" + c[key].get<std::string>() + "\"; ";
    }
  };
  expect("href", o.href);
  expect("origin", o.origin);
  expect("protocol", o.protocol);
  expect("username", o.username);
  expect("password", o.password);
  expect("host", o.host);
  expect("hostname", o.hostname);
  expect("port", o.port);
  expect("pathname", o.pathname);
  expect("search", o.search);
  expect("hash", o.hash);
  // The serialisation parses back to the same URL.
  const auto again = parse_url(url->href());
  if (!again || again->href() != url->href()) diff += "serialisation does not parse back; ";
  return diff;
}

TEST(UrlConformance, EveryCaseOfUrlTestData) {
  const nlohmann::json data = test::load_wpt_json("urltestdata.json");
  int total = 0, passed = 0;
  for (const auto& c : data) {
    if (!c.is_object()) continue;  // comments
    ++total;
    const std::string input = c["input"];
    const std::string diff = check_url_case(c);
    const auto known = known_url_failures().find(input);
    if (known != known_url_failures().end()) {
      EXPECT_FALSE(diff.empty()) << "listed as known but passes: " << input;
      continue;
    }
    if (diff.empty()) {
      ++passed;
    } else {
      ADD_FAILURE() << "input \"" << input << "\" base "
                    << (c["base"].is_null() ? "null" : c["base"].get<std::string>()) << ": "
                    << diff;
    }
  }
  std::cout << "urltestdata.json: " << passed << " of " << total << " pass, "
            << known_url_failures().size() << " known failures\n";
}

// Debian 12's ICU 72 carries the UTS #46 mapping table of Unicode 15.0; these cases expect the
// table of Unicode 15.1 or 16.0. WebKitGTK on the same system maps host names with the same
// ICU, so reading them as ICU 72 does is what keeps our host checks equal to the web view's.
const std::map<std::string, std::string>& known_toascii_failures() {
  static const std::string reason = "UTS #46 table of Unicode 15.0 in ICU 72: ";
  static const std::map<std::string, std::string> known = {
      {"look\u180Eout.net", reason + "U+180E is disallowed, later ignored"},
      {"look\u206Bout.net", reason + "U+206B is disallowed, later ignored"},
      {"\u04C0.com", reason + "U+04C0 is disallowed, later mapped to U+04CF"},
      {"\u2183.com", reason + "U+2183 is disallowed, later mapped to U+2184"},
      {"\U0002F868.com", reason + "U+2F868 is disallowed, later mapped to U+36FC"},
      {"\u1E9E.com", reason + "U+1E9E maps to \"ss\", later to U+00DF"},
      {"\u1E9E.foo.com", reason + "U+1E9E maps to \"ss\", later to U+00DF"},
  };
  return known;
}

TEST(UrlConformance, EveryCaseOfToAscii) {
  const nlohmann::json data = test::load_wpt_json("toascii.json");
  int total = 0, passed = 0;
  for (const auto& c : data) {
    if (!c.is_object()) continue;
    ++total;
    const std::string input = c["input"];
    // As the data's own harness does: the input as the host of an https URL.
    const auto url = parse_url("https://" + input + "/x");
    std::string diff;
    if (c["output"].is_null()) {
      if (url) diff = "parsed as " + std::string(url->href());
    } else if (!url) {
      diff = "failed with " + std::string(to_string(url.error()));
    } else {
      const std::string want = c["output"];
      if (url->host() != want) diff = "host " + std::string(url->host().value_or("(null)"));
      if (url->href() != "https://" + want + "/x") diff += " href " + std::string(url->href());
    }
    const auto known = known_toascii_failures().find(input);
    if (known != known_toascii_failures().end()) {
      EXPECT_FALSE(diff.empty()) << "listed as known but passes: " << input;
      continue;
    }
    if (diff.empty()) {
      ++passed;
    } else {
      ADD_FAILURE() << "input \"" << input << "\": " << diff;
    }
  }
  std::cout << "toascii.json: " << passed << " of " << total << " pass, "
            << known_toascii_failures().size() << " known failures\n";
}

}  // namespace
}  // namespace tovel::url
