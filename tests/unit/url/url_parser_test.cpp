// The parser's interface beyond the conformance data: the accessors the shell's host checks
// read, the failure values, bad input, and domain_to_ascii's two modes.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include <tovel/url/url.h>

namespace tovel::url {
namespace {

TEST(UrlAccessors, SplitTheSerialisation) {
  const auto url = parse_url(" HTTPS://Ann:p%20w@App.Tovel.Example:8443/app/./x/../pos?q=1#frag\n");
  ASSERT_TRUE(url) << to_string(url.error());
  EXPECT_EQ(url->href(), "https://Ann:p%20w@app.tovel.example:8443/app/pos?q=1#frag");
  EXPECT_EQ(url->scheme(), "https");
  EXPECT_EQ(url->username(), "Ann");
  EXPECT_EQ(url->password(), "p%20w");
  EXPECT_EQ(url->host(), "app.tovel.example");
  EXPECT_EQ(url->port(), 8443);
  EXPECT_EQ(url->pathname(), "/app/pos");
  EXPECT_EQ(url->query(), "q=1");
  EXPECT_EQ(url->fragment(), "frag");
  EXPECT_EQ(url->origin(), "https://app.tovel.example:8443");
  EXPECT_TRUE(url->is_special());
  EXPECT_FALSE(url->has_opaque_path());
}

TEST(UrlAccessors, NullAndEmptyComponentsDiffer) {
  const auto bare = parse_url("https://app.tovel.example:443");
  ASSERT_TRUE(bare);
  EXPECT_EQ(bare->href(), "https://app.tovel.example/");
  EXPECT_EQ(bare->port(), std::nullopt);
  EXPECT_EQ(bare->query(), std::nullopt);
  EXPECT_EQ(bare->fragment(), std::nullopt);

  const auto empty = parse_url("https://app.tovel.example/?#");
  ASSERT_TRUE(empty);
  EXPECT_EQ(empty->query(), "");
  EXPECT_EQ(empty->fragment(), "");

  const auto opaque = parse_url("mailto:till@tovel.example?subject=x");
  ASSERT_TRUE(opaque);
  EXPECT_TRUE(opaque->has_opaque_path());
  EXPECT_FALSE(opaque->is_special());
  EXPECT_EQ(opaque->host(), std::nullopt);
  EXPECT_EQ(url_host(*opaque), std::nullopt);
  EXPECT_EQ(opaque->pathname(), "till@tovel.example");
  EXPECT_EQ(opaque->origin(), "null");

  const auto empty_host = parse_url("file:///etc/hosts");
  ASSERT_TRUE(empty_host);
  EXPECT_EQ(empty_host->host(), "");
  EXPECT_EQ(url_host(*empty_host), "");
}

// The host a check compares must be the host the web view would load.
struct HostCase {
  const char* input;
  const char* host;
};

class HostOf : public ::testing::TestWithParam<HostCase> {};

TEST_P(HostOf, IsWhatTheStandardReads) {
  const auto url = parse_url(GetParam().input);
  ASSERT_TRUE(url) << GetParam().input << ": " << to_string(url.error());
  EXPECT_EQ(url_host(*url), GetParam().host) << GetParam().input;
}

INSTANTIATE_TEST_SUITE_P(
    LookAlikes, HostOf,
    ::testing::Values(HostCase{"https://app.tovel.example@evil.example/", "evil.example"},
                      HostCase{"https://evil.example\\@app.tovel.example/", "evil.example"},
                      HostCase{"https://evil.example#@app.tovel.example/", "evil.example"},
                      HostCase{"https://app.tovel.example.evil.example/",
                               "app.tovel.example.evil.example"},
                      HostCase{"https://app%2Etovel%2Eexample/", "app.tovel.example"},
                      HostCase{"https://\xEF\xBD\x81pp.tovel.example/", "app.tovel.example"},
                      HostCase{"https://APP.TOVEL.EXAMPLE./", "app.tovel.example."},
                      HostCase{"https:app.tovel.example", "app.tovel.example"},
                      HostCase{"https:\\\\app.tovel.example\\x", "app.tovel.example"},
                      HostCase{"https://0x7f.1/", "127.0.0.1"},
                      HostCase{"https://[0:0::1]/", "[::1]"},
                      HostCase{"foo://App.Tovel.Example/", "App.Tovel.Example"}));

struct FailureCase {
  const char* input;
  ParseError error;
};

class Refused : public ::testing::TestWithParam<FailureCase> {};

TEST_P(Refused, WithTheStandardsReason) {
  const auto url = parse_url(GetParam().input);
  ASSERT_FALSE(url) << GetParam().input << " parsed as " << url->href();
  EXPECT_EQ(url.error(), GetParam().error) << GetParam().input << ": " << to_string(url.error());
}

INSTANTIATE_TEST_SUITE_P(
    BadInput, Refused,
    ::testing::Values(FailureCase{"", ParseError::missing_scheme_non_relative_url},
                      FailureCase{"/app/pos", ParseError::missing_scheme_non_relative_url},
                      FailureCase{"https://", ParseError::host_missing},
                      FailureCase{"https://user@/x", ParseError::host_missing},
                      FailureCase{"https://a:65536/", ParseError::port_out_of_range},
                      FailureCase{"https://a:99999999999999999999/", ParseError::port_out_of_range},
                      FailureCase{"https://a:8o/", ParseError::port_invalid},
                      FailureCase{"https://[::1/", ParseError::ipv6_unclosed},
                      FailureCase{"https://[1:2:3:4:5:6:7:8:9]/", ParseError::ipv6_too_many_pieces},
                      FailureCase{"https://a b/", ParseError::domain_invalid_code_point},
                      FailureCase{"https://a%00b/", ParseError::domain_invalid_code_point},
                      FailureCase{"https://1.2.3.4.5/", ParseError::ipv4_too_many_parts},
                      FailureCase{"https://4294967296/", ParseError::ipv4_out_of_range_part},
                      FailureCase{"https://1.2.3.09/", ParseError::ipv4_non_numeric_part},
                      FailureCase{"https://\xFF/", ParseError::domain_to_ascii},
                      FailureCase{"https://a%FF/", ParseError::domain_to_ascii},
                      FailureCase{"foo://a<b/", ParseError::host_invalid_code_point}));

TEST(BadInput, IllFormedUtf8IsReadAsReplacementCharacters) {
  const auto url = parse_url("https://app.tovel.example/\xC3\x28?\xED\xA0\x80#\xF0\x9F");
  ASSERT_TRUE(url);
  EXPECT_EQ(url->pathname(), "/%EF%BF%BD(");
  EXPECT_EQ(url->query(), "%EF%BF%BD%EF%BF%BD%EF%BF%BD");
  EXPECT_EQ(url->fragment(), "%EF%BF%BD");
}

TEST(BadInput, OverlongInputIsRefusedNotParsed) {
  std::string input = "https://app.tovel.example/";
  input.resize(max_input_length, 'a');
  const auto longest = parse_url(input);
  ASSERT_TRUE(longest);
  EXPECT_EQ(longest->href().size(), max_input_length);
  input += 'a';
  const auto too_long = parse_url(input);
  ASSERT_FALSE(too_long);
  EXPECT_EQ(too_long.error(), ParseError::too_long);
}

TEST(BadInput, EveryErrorHasItsOwnName) {
  std::set<std::string_view> names;
  for (int e = 0; e <= static_cast<int>(ParseError::too_long); ++e) {
    const std::string_view name = to_string(static_cast<ParseError>(e));
    EXPECT_FALSE(name.empty());
    EXPECT_TRUE(names.insert(name).second) << name;
  }
}

TEST(RelativeReferences, ResolveAgainstTheBase) {
  const auto base = parse_url("https://app.tovel.example/app/pos?standalone=1");
  ASSERT_TRUE(base);
  const struct {
    const char* input;
    const char* href;
  } cases[] = {
      {"signin", "https://app.tovel.example/app/signin"},
      {"../api/sso/session?t=1", "https://app.tovel.example/api/sso/session?t=1"},
      {"?x", "https://app.tovel.example/app/pos?x"},
      {"#f", "https://app.tovel.example/app/pos?standalone=1#f"},
      {"//www.tovel.example/", "https://www.tovel.example/"},
      {"http:evil.example", "http://evil.example/"},
  };
  for (const auto& c : cases) {
    const auto url = parse_url(c.input, *base);
    ASSERT_TRUE(url) << c.input;
    EXPECT_EQ(url->href(), c.href) << c.input;
  }
}

TEST(DomainToAscii, LenientAndStrict) {
  EXPECT_EQ(domain_to_ascii("B\xC3\xBC"
                            "cher.Example"),
            "xn--bcher-kva.example");
  EXPECT_EQ(domain_to_ascii("a_b.example"), "a_b.example");
  EXPECT_FALSE(domain_to_ascii("a_b.example", true));
  const std::string long_label(64, 'a');
  EXPECT_EQ(domain_to_ascii(long_label + ".example"), long_label + ".example");
  EXPECT_FALSE(domain_to_ascii(long_label + ".example", true));
  EXPECT_EQ(domain_to_ascii("-x.example"), "-x.example");
  EXPECT_FALSE(domain_to_ascii("-x.example", true));
  const auto forbidden = domain_to_ascii("a b.example");
  ASSERT_FALSE(forbidden);
  EXPECT_EQ(forbidden.error(), ParseError::domain_invalid_code_point);
  EXPECT_FALSE(domain_to_ascii(""));
  EXPECT_FALSE(domain_to_ascii("\xE2\x80\x8D.example"));  // a joiner with no context
}

}  // namespace
}  // namespace tovel::url
