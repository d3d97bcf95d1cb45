// The rules of the access check itself, on small hand-made tables.
#include "tovel/framework/access_check.h"

#include <gtest/gtest.h>

#include <tovel/url/glob.h>
#include <tovel/url/url.h>
#include <tovel/url/url_pattern.h>

namespace tovel::framework {
namespace {

// A pattern that does not compile fails the test and is left out, so the loop never moves from an
// empty result. EXPECT is used because ASSERT only works in functions that return void.
std::vector<url::GlobPattern> globs(std::initializer_list<std::string_view> patterns) {
  std::vector<url::GlobPattern> compiled;
  for (std::string_view p : patterns) {
    auto glob = url::compile_glob(p);
    EXPECT_TRUE(glob) << p;
    if (glob) compiled.push_back(std::move(*glob));
  }
  return compiled;
}

CommandGrant remote_grant(std::string_view rule, std::initializer_list<std::string_view> windows,
                          std::initializer_list<std::string_view> webviews = {}) {
  // A rule that does not parse is reported here; the origin then falls back to local so that a
  // grant can still be returned.
  auto origin = url::parse_origin_pattern(rule);
  EXPECT_TRUE(origin) << rule;
  return {.origin = origin ? OriginRule::remote(std::move(*origin)) : OriginRule::local(),
          .window_labels = globs(windows),
          .webview_labels = globs(webviews),
          .scope_id = std::nullopt};
}

CommandGrant local_grant(std::initializer_list<std::string_view> windows) {
  return {.origin = OriginRule::local(),
          .window_labels = globs(windows),
          .webview_labels = {},
          .scope_id = std::nullopt};
}

// push_back with a move avoids the copy that a braced list would make, since initializer_list
// elements are const.
std::vector<CommandGrant> one(CommandGrant grant) {
  std::vector<CommandGrant> grants;
  grants.push_back(std::move(grant));
  return grants;
}

// remote() dereferences page_, which is filled in SetUp; if the parse fails there, the fatal
// assertion keeps the test body from running. The default web-view label "view" matches no
// web-view pattern used in these tests, so it admits nothing by itself.
class AccessCheckTest : public testing::Test {
 protected:
  void SetUp() override {
    auto parsed = url::parse_url("https://site.example/page");
    ASSERT_TRUE(parsed);
    page_ = std::move(*parsed);
  }
  Caller remote(std::string_view window, std::string_view webview = "view") const {
    return {window, webview, CallOrigin::remote(*page_)};
  }
  static Caller local(std::string_view window) { return {window, "view", CallOrigin::local()}; }

  std::optional<url::Url> page_;
};

TEST_F(AccessCheckTest, DeniedEntryRefusesEvenAGrantedCall) {
  AccessTables tables;
  ASSERT_TRUE(tables.resolved.allow("cmd", one(remote_grant("https://site.example", {"w"}))));
  ASSERT_TRUE(check_access(tables, "cmd", remote("w")));
  // The denied entry names another origin and window "x", so it does not describe this caller. The
  // refusal therefore comes from the command key being in the denied table, ahead of the grant
  // that passed just before.
  ASSERT_TRUE(tables.resolved.deny("cmd", one(remote_grant("https://other.example", {"x"}))));
  auto result = check_access(tables, "cmd", remote("w"));
  ASSERT_FALSE(result);
  EXPECT_EQ(result.error(), AccessRefusal::denied);
}

// A web-view label pattern admits a caller on its own, whatever the window is called.
TEST_F(AccessCheckTest, WebViewLabelAdmitsWhereWindowLabelDoesNot) {
  AccessTables tables;
  ASSERT_TRUE(tables.resolved.allow(
      "cmd", one(remote_grant("https://site.example", {"main"}, {"panel-*"}))));
  // Window "other" fails "main" but web view "panel-1" fits "panel-*"; the next call is the
  // reverse. The last one fits neither pattern and is refused, although its origin matches.
  EXPECT_TRUE(check_access(tables, "cmd", remote("other", "panel-1")));
  EXPECT_TRUE(check_access(tables, "cmd", remote("main", "other")));
  EXPECT_FALSE(check_access(tables, "cmd", remote("other", "other")));
}

// Without a table of its own the application's commands from its built-in pages go through
// unchecked; remote calls and the framework's own commands are still checked.
TEST_F(AccessCheckTest, AppTableMarkDecidesWhetherLocalAppCallsAreChecked) {
  AccessTables tables;
  ASSERT_TRUE(tables.resolved.allow("granted", one(local_grant({"main"}))));
  ASSERT_TRUE(tables.resolved.allow("plugin:x|granted", one(local_grant({"main"}))));
  struct Case {
    bool has_app_table;
    const char* key;
    bool local;
    bool passes;
  };
  // One set of tables serves every row and only the mark changes. "granted" shows the effect: its
  // grant wants window "main", so the local stranger passes with the mark off and is refused with
  // it on.
  const Case cases[] = {
      {false, "ungranted", true, true},           {false, "ungranted", false, false},
      {false, "plugin:x|ungranted", true, false}, {false, "granted", true, true},
      {true, "ungranted", true, false},           {true, "granted", true, false},
      {true, "plugin:x|granted", true, false},
  };
  for (const Case& c : cases) {
    tables.has_app_table = c.has_app_table;
    // The window "stranger" matches no grant, so only the unchecked path lets a call through.
    const Caller caller = c.local ? local("stranger") : remote("stranger");
    EXPECT_EQ(check_access(tables, c.key, caller).has_value(), c.passes)
        << c.key << " mark=" << c.has_app_table << " local=" << c.local;
  }
}

TEST_F(AccessCheckTest, KeepsOnlyTheGrantsThatAdmit) {
  AccessTables tables;
  tables.has_app_table = true;
  std::vector<CommandGrant> grants;
  grants.push_back(local_grant({"main"}));
  grants.push_back(remote_grant("https://site.example", {"main"}));
  grants.push_back(remote_grant("https://site.example", {"second"}));
  grants.push_back(remote_grant("https://*.example", {"main", "second"}));
  ASSERT_TRUE(tables.resolved.allow("cmd", std::move(grants)));
  auto result = check_access(tables, "cmd", remote("main"));
  ASSERT_TRUE(result);
  // Bit i stands for grant i, counted from the lowest bit. The remote caller in "main" fits grant
  // 1 and the wildcard grant 3, giving 0b1010; grant 0 is local and grant 2 wants window "second".
  // The local caller keeps grant 0 alone.
  EXPECT_EQ(result->kept.to_ulong(), 0b1010u);
  result = check_access(tables, "cmd", local("main"));
  ASSERT_TRUE(result);
  EXPECT_EQ(result->kept.to_ulong(), 0b0001u);
}

// The check marks kept grants in a fixed-size mask, so the tables refuse longer grant lists
// instead of letting the check drop grants past the mask.
TEST(ResolvedAccess, RefusesMoreGrantsThanTheCheckCanMark) {
  ResolvedAccess resolved;
  // One grant over the limit is refused and leaves no entry behind; a list of exactly the limit is
  // accepted.
  std::vector<CommandGrant> grants(max_grants_per_command + 1);
  EXPECT_FALSE(resolved.allow("cmd", std::move(grants)));
  EXPECT_FALSE(resolved.allowed_commands().contains("cmd"));
  ASSERT_TRUE(resolved.allow("cmd", std::vector<CommandGrant>(max_grants_per_command)));
  auto replaced = resolved.allow("cmd", {});
  ASSERT_TRUE(replaced);
  // The outer result says whether the new list was accepted, the inner one holds the list it
  // replaced. An empty list is accepted too, and hands back the full one.
  ASSERT_TRUE(replaced->has_value());
  EXPECT_EQ((*replaced)->size(), max_grants_per_command);
}

TEST(AccessRefusalText, NamesTheCommandKey) {
  EXPECT_EQ(access_refusal_text("tts_speak"), "Command tts_speak not allowed by ACL");
  EXPECT_EQ(access_refusal_text("plugin:window|set_size"),
            "Command plugin:window|set_size not allowed by ACL");
}

}  // namespace
}  // namespace tovel::framework
