// URL patterns as the access tables use them: origin rules, the constructor-string split, the
// refusal of syntax beyond fixed text and "*", and allocation-free matching.
#include "tovel/url/url_pattern.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <tovel/url/glob.h>

#include "allocation_counter.h"

namespace tovel::url {
namespace {

struct RuleCase {
  const char* url;
  bool matches;
};

void expect_rule(const char* rule, const std::vector<RuleCase>& cases) {
  const auto origin = parse_origin_pattern(rule);
  ASSERT_TRUE(origin) << origin.error();
  EXPECT_EQ(origin->source, rule);
  for (const RuleCase& c : cases) {
    EXPECT_EQ(origin->pattern.test(std::string_view(c.url)), c.matches) << rule << " vs " << c.url;
  }
}

TEST(OriginRule, NamedHostAdmitsItsHttpsPagesOnTheDefaultPort) {
  expect_rule("https://app.tovel.example",
              {{"https://app.tovel.example/app/pos?standalone=1&sv=1.0.0.12", true},
               {"https://app.tovel.example", true},
               {"https://APP.Tovel.Example:443/x#y", true},
               {"https://user:secret@app.tovel.example/", true},
               {"https://app.tovel.example/a/b/../c?q#f", true},
               {"http://app.tovel.example/", false},
               {"wss://app.tovel.example/", false},
               {"https://app.tovel.example:8443/", false},
               {"https://app.tovel.example./", false},
               {"https://app.tovel.example.evil.example/", false},
               {"https://app.tovel.example@evil.example/", false},
               {"https://evil.example/?https://app.tovel.example", false},
               {"https://evil.example\\@app.tovel.example/", false},
               {"not a url", false}});
}

TEST(OriginRule, WildcardHostAdmitsSubdomainsButNotTheDomainItself) {
  expect_rule("https://*.tovel.example", {{"https://app.tovel.example/app/pos", true},
                                          {"https://www.tovel.example/", true},
                                          {"https://a.b.tovel.example/x?y#z", true},
                                          {"https://tovel.example/", false},
                                          {"https://eviltovel.example/", false},
                                          {"https://tovel.example.evil.example/", false},
                                          {"https://a.tovel.example.evil.example/", false},
                                          {"https://a.tovel.example:8443/", false},
                                          {"http://a.tovel.example/", false}});
}

TEST(OriginRule, ComponentsAfterNormalisation) {
  const auto origin = parse_origin_pattern("https://*.tovel.example");
  ASSERT_TRUE(origin);
  const UrlPattern& p = origin->pattern;
  EXPECT_EQ(p.protocol(), "https");
  EXPECT_EQ(p.username(), "*");
  EXPECT_EQ(p.password(), "*");
  EXPECT_EQ(p.hostname(), "*.tovel.example");
  EXPECT_EQ(p.port(), "");
  EXPECT_EQ(p.pathname(), "*");
  EXPECT_EQ(p.search(), "*");
  EXPECT_EQ(p.hash(), "*");
}

TEST(OriginRule, KeepsAPathThatIsMoreThanASlash) {
  const auto origin = parse_origin_pattern("https://app.tovel.example/a");
  ASSERT_TRUE(origin);
  EXPECT_EQ(origin->pattern.pathname(), "/a");
  EXPECT_TRUE(origin->pattern.test(std::string_view("https://app.tovel.example/a")));
  EXPECT_FALSE(origin->pattern.test(std::string_view("https://app.tovel.example/ab")));
}

TEST(ConstructorString, SplitsComponentsWithoutInterpretingThem) {
  const auto init = parse_constructor_string("https://*.tovel.example");
  ASSERT_TRUE(init) << init.error();
  UrlPatternInit want;
  want.protocol = "https";
  want.hostname = "*.tovel.example";
  want.port = "";
  EXPECT_EQ(*init, want);

  const auto full = parse_constructor_string("https://u\\:p@app.tovel.example:8443/a/*\\?q=1#h");
  ASSERT_TRUE(full) << full.error();
  EXPECT_EQ(full->username, "u");
  EXPECT_EQ(full->password, "p");
  EXPECT_EQ(full->hostname, "app.tovel.example");
  EXPECT_EQ(full->port, "8443");
  EXPECT_EQ(full->pathname, "/a/*");
  EXPECT_EQ(full->search, "q=1");
  EXPECT_EQ(full->hash, "h");

  // Pattern syntax wins over URL syntax: ":p" is a group name, and "?" after a group is its
  // modifier, not the start of the search.
  const auto syntax = parse_constructor_string("https://u:p@app.tovel.example/:id?q");
  ASSERT_TRUE(syntax) << syntax.error();
  EXPECT_EQ(syntax->username, "u:p");
  EXPECT_EQ(syntax->password, std::nullopt);
  EXPECT_EQ(syntax->pathname, "/:id?q");
  EXPECT_EQ(syntax->search, std::nullopt);
}

TEST(CompileUrlPattern, RefusesSyntaxBeyondFixedTextAndWildcards) {
  for (const char* pattern : {
           "https://:sub.tovel.example",        // named group
           "https://app.tovel.example/:id",     // named group in the path
           "https://app.tovel.example/(\\d+)",  // regular expression
           "https://{www.}?tovel.example",      // optional group
           "https://app.tovel.example/*?",      // modifier on a wildcard
           "http{s}?://app.tovel.example",      // optional group in the protocol
           "https://app.tovel.example/**",      // '*' as a modifier of '*'
       }) {
    EXPECT_FALSE(compile_url_pattern(std::string_view(pattern))) << pattern;
    EXPECT_FALSE(parse_origin_pattern(pattern)) << pattern;
  }
}

TEST(CompileUrlPattern, RefusesMalformedAndRelativePatterns) {
  for (const char* pattern : {"", "/app/*", "https://app.tovel.example:99999", "https://a b",
                              "https://app.tovel.example/{x", "ht tp://x"}) {
    EXPECT_FALSE(compile_url_pattern(std::string_view(pattern))) << pattern;
  }
}

TEST(CompileUrlPattern, MissingComponentsMatchAnything) {
  const auto any = compile_url_pattern(UrlPatternInit{});
  ASSERT_TRUE(any) << any.error();
  for (const char* url : {"https://a.example/", "mailto:x@y", "file:///etc/x", "foo://[::1]:9/"}) {
    EXPECT_TRUE(any->test(std::string_view(url))) << url;
  }
}

TEST(CompileUrlPattern, FixedTextIsCanonicalisedLikeTheUrl) {
  const auto pattern =
      compile_url_pattern(std::string_view("HTTPS://B\xC3\x9C"
                                           "CHER.example/a b/%7e?x y#z w"));
  ASSERT_TRUE(pattern) << pattern.error();
  EXPECT_EQ(pattern->protocol(), "https");
  EXPECT_EQ(pattern->hostname(), "xn--bcher-kva.example");
  EXPECT_EQ(pattern->pathname(), "/a%20b/%7e");
  EXPECT_TRUE(
      pattern->test(std::string_view("https://b\xC3\xBC"
                                     "cher.example/a b/%7e?x y#z w")));
  EXPECT_FALSE(pattern->test(std::string_view("https://bucher.example/a b/%7e?x y#z w")));
}

TEST(Matching, DoesNotAllocate) {
  const auto origin = parse_origin_pattern("https://*.tovel.example");
  const auto admitted = parse_url("https://user:pw@app.tovel.example/app/pos?a=1#frag");
  const auto refused = parse_url("https://app.tovel.example:8443/app/pos");
  const auto glob = compile_glob("tovel-battle-*");
  ASSERT_TRUE(origin && admitted && refused && glob);
  const std::size_t before = test::allocations_on_this_thread();
  const bool admitted_matches = origin->pattern.test(*admitted);
  const bool refused_matches = origin->pattern.test(*refused);
  const bool label_matches = glob->matches("tovel-battle-12");
  EXPECT_EQ(test::allocations_on_this_thread(), before);
  EXPECT_TRUE(admitted_matches);
  EXPECT_FALSE(refused_matches);
  EXPECT_TRUE(label_matches);
}

}  // namespace
}  // namespace tovel::url
