#include "tovel/own_page/own_page.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace tovel {
namespace {

TEST(OwnPageRule, HttpsOnThePanelHostInTheMainWindow) {
  struct Case {
    std::optional<std::string_view> shown;  // nullopt: the web view has no usable address
    std::string_view label;
    bool own;
  };
  for (const Case& c : std::initializer_list<Case>{
           {"https://app.tovel.example/app/pos?standalone=1&sv=1.0.0.12", "main", true},
           {"https://app.tovel.example/", "main", true},
           {"https://app.tovel.example/other/path?q#f", "main", true},
           {"https://app.tovel.example:8443/", "main", true},
           {"https://APP.Tovel.Example/", "main", true},
           {"https://user:pw@app.tovel.example/", "main", true},
           {"http://app.tovel.example/app/pos", "main", false},
           {"https://www.tovel.example/app/pos", "main", false},
           {"https://a.app.tovel.example/", "main", false},
           {"https://app.tovel.example./", "main", false},
           {"https://tovel.example/", "main", false},
           {"tovel-shell://localhost/index.html", "main", false},
           {"about:blank", "main", false},
           {std::nullopt, "main", false},
           {"https://app.tovel.example/", "tovel-game", false},
           {"https://app.tovel.example/", "tovel-battle-1", false},
           {"https://app.tovel.example/", "Main", false},
           {"https://app.tovel.example/", "main ", false},
           {"https://app.tovel.example/", "", false},
       }) {
    std::optional<url::Url> shown;
    if (c.shown) {
      auto parsed = url::parse_url(*c.shown);
      ASSERT_TRUE(parsed) << *c.shown;
      shown = *std::move(parsed);
    }
    EXPECT_EQ(own_page_rule(shown, c.label), c.own)
        << c.shown.value_or("<none>") << " in " << c.label;
  }
}

}  // namespace
}  // namespace tovel
