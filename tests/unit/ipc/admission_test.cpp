/*
 * Checks the decision whether a call from a page may reach a command, one stage at a time. First
 * comes the comparison of two addresses by origin, then the rule that the sender must share the
 * origin of the page being shown, then the full admission against the access tables. The tables
 * are the real ones from the configuration, built once and shared by the tests, so a change to the
 * permissions can change results here. The last test fixes the order of the stages: sender first,
 * access second.
 */
#include <gtest/gtest.h>

#include <array>
#include <string>

#include <tovel/config/access_tables.h>
#include <tovel/framework/call_admission.h>

namespace tovel::framework {
namespace {

// Built on first use and kept for the whole run. A build error is recorded in whichever test asks
// first, and empty tables stand in afterwards. EXPECT is used because ASSERT returns without a
// value and does not compile in a function that has one to return.
const AccessTables& tables() {
  static const AccessTables t = [] {
    auto built = config::build_access_tables();
    EXPECT_TRUE(built) << built.error();
    return built ? *std::move(built) : AccessTables{};
  }();
  return t;
}

// Sets just the two fields that these tests vary and leaves the rest of the message at its
// defaults.
ChannelMessage message(std::string command, std::string href) {
  ChannelMessage m;
  m.command = std::move(command);
  m.href = std::move(href);
  return m;
}

bool builtin(const url::Url& page) {
  return page.scheme() == shell_scheme && page.pathname() == "/index.html";
}

// Path, query and fragment play no part, while scheme, host and port all must agree. Parsing
// lowers the host and drops a default port, so APP.tovel.example and app.tovel.example:443 are
// equal under https, but port 8443 is a different origin. A subdomain is a different host.
TEST(ChannelOrigin, SameSchemeHostAndPortForHttpHttpsAndTheBuiltInScheme) {
  struct Case {
    std::string_view a, b;
    bool same;
  };
  for (const Case& c : std::initializer_list<Case>{
           {"https://app.tovel.example/a?x#y", "https://app.tovel.example/b", true},
           {"https://APP.tovel.example/", "https://app.tovel.example:443/", true},
           {"http://app.tovel.example/", "http://app.tovel.example/", true},
           {"tovel-shell://localhost/index.html", "tovel-shell://localhost/other", true},
           {"https://app.tovel.example/", "http://app.tovel.example/", false},
           {"https://app.tovel.example/", "https://app.tovel.example:8443/", false},
           {"https://app.tovel.example/", "https://a.app.tovel.example/", false},
           {"https://app.tovel.example/", "https://www.tovel.example/", false},
           {"tovel-shell://localhost/", "tovel-shell://other/", false},
           // Opaque origins are never the same, not even as themselves.
           {"about:blank", "about:blank", false},
           {"data:text/html,x", "data:text/html,x", false},
           {"file:///tmp/x", "file:///tmp/x", false},
           {"blob:https://app.tovel.example/1", "https://app.tovel.example/", false},
       }) {
    auto a = url::parse_url(c.a);
    auto b = url::parse_url(c.b);
    ASSERT_TRUE(a && b) << c.a << " " << c.b;
    EXPECT_EQ(same_channel_origin(*a, *b), c.same) << c.a << " vs " << c.b;
  }
}

// The sender's address comes as text from the message, and the shown one is what the web view
// displays. They may differ in path or fragment but not in origin. An address that does not parse
// is refused with the same text as a foreign one.
TEST(CallAdmission, SenderMustShareTheShownOrigin) {
  struct Case {
    std::string href;
    std::string shown;
    std::string_view refusal;  // empty: admitted
  };
  for (const Case& c : std::initializer_list<Case>{
           {"https://app.tovel.example/app/pos", "https://app.tovel.example/app/pos", ""},
           {"https://app.tovel.example/other#x", "https://app.tovel.example/app/pos", ""},
           // The same address written otherwise than its serialisation.
           {"https://APP.tovel.example:443/app/pos", "https://APP.tovel.example/app/pos", ""},
           // A document that is leaving while the web view shows the next address already.
           {"https://elsewhere.test/", "https://app.tovel.example/app/pos", not_shown_page_text},
           {"https://app.tovel.example/", "https://elsewhere.test/", not_shown_page_text},
           // A frame's own address is never the shown page's unless they share the origin.
           {"https://a.tovel.example/", "https://app.tovel.example/", not_shown_page_text},
           {"not a url", "https://app.tovel.example/", not_shown_page_text},
           {"https://app.tovel.example/", "", not_shown_page_text},
           {"about:blank", "about:blank", not_shown_page_text},
       }) {
    // The empty address in one row does not parse, so a null pointer is passed and stands for a
    // web view with no known page. The sender must then be refused.
    auto shown = url::parse_url(c.shown);
    auto checked = check_sender(message("tts_stop", c.href), shown ? &*shown : nullptr);
    if (c.refusal.empty()) {
      ASSERT_TRUE(checked) << c.href << ": " << checked.error();
      // The result is the sender's own address in normal form, not the shown one: a call from
      // /other#x while /app/pos is shown yields /other#x.
      EXPECT_EQ(checked->href(), url::parse_url(c.href)->href());
    } else {
      ASSERT_FALSE(checked) << c.href;
      EXPECT_EQ(checked.error(), c.refusal) << c.href;
    }
  }
}

// Both addresses are the same in each row, so the sender check passes and the outcome rests on the
// command, the address and the window label together. For example, tts_speak from
// app.tovel.example is admitted in the window main but refused in tovel-game.
TEST(CallAdmission, AccessIsCheckedWithTheSendersTrueAddress) {
  struct Case {
    std::string_view command, href, label;
    std::string_view refusal;  // empty: admitted
    // Defaults to false so that just the rows for built-in pages have to set it.
    bool local = false;
  };
  const std::string acl = "Command tts_speak not allowed by ACL";
  // The refused rows each step outside a grant in one respect: the window label, plain http,
  // another port, the bare domain without a subdomain, a foreign host, a missing built-in page, or
  // a command that is not granted to that page.
  for (const Case& c : std::initializer_list<Case>{
           {"tts_speak", "https://app.tovel.example/app/pos", "main", ""},
           {"tts_speak", "https://deep.sub.tovel.example/x?y#z", "private-1", ""},
           {"tts_speak", "tovel-shell://localhost/index.html", "main", "", true},
           {"plugin:window|inner_size", "tovel-shell://localhost/index.html", "tovel-battle-", "",
            true},
           {"tts_speak", "https://app.tovel.example/", "tovel-game", acl},
           {"tts_speak", "http://app.tovel.example/", "main", acl},
           {"tts_speak", "https://app.tovel.example:8443/", "main", acl},
           {"tts_speak", "https://tovel.example/", "main", acl},
           {"tts_speak", "https://elsewhere.test/", "main", acl},
           // A built-in scheme address that is not one of the built-in pages is not local.
           {"tts_speak", "tovel-shell://localhost/missing.html", "main", acl},
           {"plugin:window|set_size", "https://app.tovel.example/", "main",
            "Command plugin:window|set_size not allowed by ACL"},
       }) {
    const auto shown = url::parse_url(c.href);
    ASSERT_TRUE(shown) << c.href;
    // The caller holds a pointer to the parsed address, so that value has to stay alive until
    // admit_call returns.
    const ChannelCaller caller{.window_label = c.label, .webview_label = c.label, .shown = &*shown};
    auto admitted =
        admit_call(message(std::string(c.command), std::string(c.href)), caller, tables(), builtin);
    if (c.refusal.empty()) {
      ASSERT_TRUE(admitted) << c.command << " " << c.href << ": " << admitted.error();
      EXPECT_EQ(admitted->local, c.local) << c.href;
      // The sender's address travels with the call, for every later decision about who called.
      EXPECT_EQ(admitted->page.href(), url::parse_url(c.href)->href());
      // An admitted call has to bring along a grant that is not empty, beside the bare yes.
      EXPECT_TRUE(admitted->granted.kept.any()) << c.href;
    } else {
      // The refusal names the command and gives no reason, so a wrong label and a wrong address
      // read the same to the page.
      ASSERT_FALSE(admitted) << c.command << " " << c.href;
      EXPECT_EQ(admitted.error(), c.refusal) << c.href;
    }
  }
}

TEST(CallAdmission, TheSenderCheckComesBeforeTheAccessCheck) {
  // A leaving document gets the sender's refusal even for a call the tables would refuse anyway,
  // so that it learns nothing about the tables of the page that replaces it.
  const auto shown = url::parse_url("https://app.tovel.example/");
  // This label is one that the tables refuse for tts_speak, and the command below does not exist,
  // so the access check would have grounds to refuse as well. Getting the sender's text shows
  // which check spoke first.
  const ChannelCaller caller{
      .window_label = "tovel-game", .webview_label = "tovel-game", .shown = &*shown};
  auto leaving =
      admit_call(message("no_such_command", "https://elsewhere.test/"), caller, tables(), builtin);
  ASSERT_FALSE(leaving);
  EXPECT_EQ(leaving.error(), not_shown_page_text);
}

}  // namespace
}  // namespace tovel::framework
