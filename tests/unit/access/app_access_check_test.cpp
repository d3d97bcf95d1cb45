// The application's tables under the access check: which windows and pages may call.
#include <gtest/gtest.h>

#include <cctype>
#include <optional>
#include <string>

#include <tovel/build_settings.h>
#include <tovel/framework/access_check.h>
#include <tovel/url/url.h>

#include "app_tables.h"

namespace tovel::framework {
namespace {

using testing_support::app_tables;

struct LabelCase {
  const char* label;
  bool admitted;
};

const LabelCase labels[] = {
    {"main", true},
    {"tovel-battle-", true},
    {"tovel-battle-1", true},
    {"private-x", true},
    {"private-", true},
    {"private", false},
    {"Main", false},
    {"MAIN", false},
    {"tovel-game", false},
    {"main-2", false},
    {"xmain", false},
    {"", false},
    {"Tovel-battle-1", false},
    {"tovel-battle", false},
};

// A page the call comes from: a built-in page (no address), or an https/http address. `kept` lists
// the grants that admit it, as the bits of grants 1 to 4 (local, application host, second host,
// the maker's sub-domains); 0 means refused.
struct OriginCase {
  const char* name;
  std::optional<std::string> address;
  unsigned kept;
};

std::string on(std::string_view scheme_and_prefix, std::string_view host, std::string_view rest) {
  return std::string(scheme_and_prefix) + std::string(host) + std::string(rest);
}

std::string upper(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return out;
}

std::vector<OriginCase> origins() {
  const std::string_view app = build::app_host;
  const std::string_view second = build::second_host;
  const std::string_view domain = build::maker_domain;
  return {
      {"built_in_page", std::nullopt, 0b0001},
      {"panel_on_app_host", std::string(build::panel_url), 0b1010},
      {"app_host_any_path", on("https://", app, "/x/y?q=1#frag"), 0b1010},
      {"app_host_upper_case", on("https://", upper(app), "/"), 0b1010},
      {"app_host_default_port", on("https://", app, ":443/"), 0b1010},
      {"second_host", on("https://", second, "/"), 0b1100},
      {"sub_domain", on("https://a.", domain, "/any?thing#at-all"), 0b1000},
      {"deep_sub_domain", on("https://x.y.z.", domain, "/"), 0b1000},
      {"sub_domain_of_app_host", on("https://deeper.", app, "/"), 0b1000},
      {"bare_maker_domain", on("https://", domain, "/"), 0},
      {"plain_http", on("http://", app, "/"), 0},
      {"plain_http_sub_domain", on("http://a.", domain, "/"), 0},
      {"other_port", on("https://", app, ":8443/"), 0},
      {"other_port_sub_domain", on("https://a.", domain, ":8443/"), 0},
      {"foreign_host", "https://other.example/", 0},
      {"domain_as_prefix", on("https://", app, ".other.example/"), 0},
      {"domain_without_dot", on("https://evil", domain, "/"), 0},
      {"websocket_scheme", on("wss://", app, "/"), 0},
      // A built-in page only counts as local when the framework says so; its address as such
      // matches no remote rule.
      {"built_in_address_as_remote", "tovel-shell://localhost/index.html", 0},
  };
}

// Every label against every origin, for an application command and a framework command: a call
// passes exactly when the window's label is admitted and the origin fits a grant, and then keeps
// the grants whose origin fits. The web view is always labelled "main", which admits nothing on
// its own: no grant has a web-view label pattern.
TEST(AppAccessCheck, AdmitsExactlyTheGrantedLabelsAndOrigins) {
  ASSERT_TRUE(app_tables()) << app_tables().error();
  for (const OriginCase& o : origins()) {
    std::optional<url::Url> page;
    if (o.address) {
      auto parsed = url::parse_url(*o.address);
      ASSERT_TRUE(parsed) << o.address.value();
      page = std::move(*parsed);
    }
    const CallOrigin origin = page ? CallOrigin::remote(*page) : CallOrigin::local();
    for (const LabelCase& l : labels) {
      for (std::string_view key : {"tovel_window_ctl", "plugin:window|inner_size"}) {
        SCOPED_TRACE(std::string(o.name) + " / \"" + l.label + "\" / " + std::string(key));
        auto result = check_access(*app_tables(), key, {l.label, "main", origin});
        const unsigned expected = l.admitted ? o.kept : 0;
        if (expected == 0) {
          ASSERT_FALSE(result);
          EXPECT_EQ(result.error(), AccessRefusal::no_matching_grant);
        } else {
          ASSERT_TRUE(result);
          EXPECT_EQ(result->grants.size(), 4u);
          EXPECT_EQ(result->kept.to_ulong(), expected);
        }
      }
    }
  }
}

// Only keys in the allowed commands pass, compared byte for byte.
TEST(AppAccessCheck, RefusesKeysOutsideTheAllowedCommands) {
  ASSERT_TRUE(app_tables()) << app_tables().error();
  auto page = url::parse_url(build::panel_url);
  ASSERT_TRUE(page);
  const Caller main_window{"main", "main", CallOrigin::remote(*page)};
  const std::pair<const char*, bool> keys[] = {
      {"tts_speak", true},
      {"pimo_devtools", true},
      {"plugin:window|inner_size", true},
      {"plugin:resources|close", true},
      {"plugin:window|set_size", false},
      {"plugin:window|close", false},
      {"tts_speak ", false},
      {"TTS_SPEAK", false},
      {"allow-tts-speak", false},
      {"plugin:window|", false},
      {"", false},
  };
  for (const auto& [key, passes] : keys) {
    auto result = check_access(*app_tables(), key, main_window);
    EXPECT_EQ(result.has_value(), passes) << key;
    if (!passes && !result) {
      EXPECT_EQ(result.error(), AccessRefusal::not_allowed) << key;
    }
  }
}

}  // namespace
}  // namespace tovel::framework
