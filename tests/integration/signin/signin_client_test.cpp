// The sign-in API client against the real test site over HTTPS with its own
// authority, inside the test network namespace (tests/fixtures/testnet.py),
// with the sign-in API handler of tests/fixtures/signin_api.
#include "tovel/signin/signin_client.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <ostream>
#include <string>

#include "child_process.h"
#include "signin_api.h"

namespace tovel::signin {
namespace {

using nlohmann::json;
using namespace std::chrono_literals;

constexpr char refresh_path[] = "/api/auth/refresh";
constexpr char ticket_path[] = "/api/sso/ticket";
constexpr char session_path[] = "/api/sso/client-session";
constexpr char logout_path[] = "/api/auth/logout";

// GoogleTest builds a new fixture for each test, and the constructor of api resets the replies and
// the record, so no test sees the calls or replies of the one before.
class SigninClientTest : public ::testing::Test {
 protected:
  testing::SigninApi api;
  SigninHttpClient client = signin_http_client();
};

// One call with the arguments of a request test, reduced to what it sent.
struct RequestCase {
  const char* name;
  std::function<void(SigninHttpClient&)> call;
  const char* path;
  std::string body;
  std::optional<std::string> authorization;
};

void PrintTo(const RequestCase& c, std::ostream* os) { *os << c.name; }

class SigninRequests : public SigninClientTest,
                       public ::testing::WithParamInterface<RequestCase> {};

TEST_P(SigninRequests, SendExactlyTheRequestOfTheCall) {
  const auto& c = GetParam();
  c.call(client);
  const auto calls = api.received();
  ASSERT_EQ(calls.size(), 1u);
  const auto& seen = calls.front();
  EXPECT_EQ(seen["method"], "POST");
  EXPECT_EQ(seen["path"], c.path);
  EXPECT_EQ(seen["body"], c.body);
  const auto& headers = seen["headers"];
  EXPECT_EQ(headers["host"], "app.tovel.example");
  EXPECT_EQ(headers["content-type"], "application/json");
  EXPECT_EQ(headers["user-agent"], "TovelDesktop-Signin/0.1.0");
  // Counted in bytes: the long-token case sends 17 bytes before the token, 4096 of token and 2
  // after it, so the header must read 4115.
  EXPECT_EQ(headers["content-length"], std::to_string(c.body.size()));
  // With an Expect header the client would wait for an interim reply before it sent the body.
  EXPECT_FALSE(headers.contains("expect")) << "no 100-continue round trip";
  if (c.authorization) {
    EXPECT_EQ(headers["authorization"], *c.authorization);
  } else {
    EXPECT_FALSE(headers.contains("authorization"));
  }
}

const std::string long_token(4096, 'r');

// The replies are ignored here. ticketUntrimmed keeps its leading space, so two spaces follow
// Bearer. In the session case the quote, the backslash and the line feed are escaped in the JSON,
// while the slash and the two UTF-8 bytes C3 A9 go out as they are.
INSTANTIATE_TEST_SUITE_P(
    Calls, SigninRequests,
    ::testing::Values(
        RequestCase{"refresh", [](auto& c) { (void)refresh_session(c, "rt-ABC/+=_~.x"); },
                    refresh_path, R"({"refreshToken":"rt-ABC/+=_~.x"})", std::nullopt},
        RequestCase{"refreshLongToken", [](auto& c) { (void)refresh_session(c, long_token); },
                    refresh_path, R"({"refreshToken":")" + long_token + R"("})", std::nullopt},
        RequestCase{"ticket", [](auto& c) { (void)mint_ticket(c, "access-token-1"); }, ticket_path,
                    R"({"panel":"pimo-desktop"})", "Bearer access-token-1"},
        RequestCase{"ticketUntrimmed", [](auto& c) { (void)mint_ticket(c, " acc\"ess"); },
                    ticket_path, R"({"panel":"pimo-desktop"})", "Bearer  acc\"ess"},
        RequestCase{"session", [](auto& c) { (void)open_client_session(c, "tk\"\\\n/\xC3\xA9"); },
                    session_path, "{\"ticket\":\"tk\\\"\\\\\\n/\xC3\xA9\"}", std::nullopt},
        RequestCase{"logout", [](auto& c) { post_logout(c, "refresh-token-0123456789"); },
                    logout_path, R"({"everywhere":true,"refreshToken":"refresh-token-0123456789"})",
                    std::nullopt}),
    [](const auto& info) { return info.param.name; });

// The three calls that read a reply, each reduced to its outcome.
std::optional<NetError> refresh_outcome(SigninHttpClient& c) {
  const auto r = refresh_session(c, "refresh-token-0123456789");
  // Success becomes nullopt, so one column of a table can hold either result; the values
  // themselves are checked in RepliesAreCopiedOut.
  return r ? std::nullopt : std::optional(r.error());
}
std::optional<NetError> ticket_outcome(SigninHttpClient& c) {
  const auto r = mint_ticket(c, "access-token");
  return r ? std::nullopt : std::optional(r.error());
}
std::optional<NetError> session_outcome(SigninHttpClient& c) {
  const auto r = open_client_session(c, "ticket-0123456789abcdef");
  return r ? std::nullopt : std::optional(r.error());
}

struct CallOf {
  const char* path;
  // One signature for calls whose result types differ, so that a loop can run them all.
  std::optional<NetError> (*outcome)(SigninHttpClient&);
  json success_body;
};

const CallOf reading_calls[] = {
    {refresh_path, refresh_outcome, {{"token", "a"}, {"refreshToken", "b"}}},
    {ticket_path, ticket_outcome, {{"ticket", "0123456789abcdef"}}},
    {session_path,
     session_outcome,
     {{"user", {{"id", "u"}}}, {"token", "a"}, {"refreshToken", "b"}}},
};

// Each of the 18 rows runs against the three calls, 54 exchanges in all. The stalled row waits out
// the body time-out each time, which alone takes about 24 s.
TEST_F(SigninClientTest, StatusAndBodyDecideTheOutcomeOfEveryCall) {
  struct Row {
    const char* what;
    json reply;  // with "json": null standing for the call's success body
    std::optional<NetError> expected;
  };
  // Once a 2xx status has arrived, a body that cannot be used is a bad_reply, even one that never
  // comes, whereas a connection dropped before any status is unavailable. The strings with a NUL
  // are given their length, since a plain literal would end at the first NUL: the NUL and
  // "garbage" make 1 + 7 = 8 bytes.
  const Row rows[] = {
      {"200 with the fields", {{"status", 200}}, std::nullopt},
      {"201 with the fields", {{"status", 201}}, std::nullopt},
      {"401 whatever the body", {{"status", 401}}, NetError::refused},
      {"403 whatever the body", {{"status", 403}}, NetError::refused},
      {"404", {{"status", 404}}, NetError::unavailable},
      {"500", {{"status", 500}}, NetError::unavailable},
      {"302 is not followed",
       {{"status", 302}, {"headers", {{"Location", "/api/x"}}}},
       NetError::unavailable},
      {"200 empty body", {{"status", 200}, {"body", ""}}, NetError::bad_reply},
      {"200 HTML",
       {{"status", 200}, {"body", "<!doctype html><p>hi"}, {"content_type", "text/html"}},
       NetError::bad_reply},
      {"200 JSON array",
       {{"status", 200}, {"json", json::array({"ticket", "token"})}},
       NetError::bad_reply},
      {"200 object without the fields",
       {{"status", 200}, {"json", json::object()}},
       NetError::bad_reply},
      {"200 JSON with trailing text", {{"status", 200}, {"body", "{} x"}}, NetError::bad_reply},
      // "trailing": bytes sent after the call's success body.
      {"200 success body, then white space", {{"trailing", " \r\n\t"}}, std::nullopt},
      {"200 success body, then a NUL and garbage",
       {{"trailing", std::string("\0garbage", 8)}},
       NetError::bad_reply},
      {"200 success body, then a NUL", {{"trailing", std::string("\0", 1)}}, NetError::bad_reply},
      {"200 NUL before the success body", {{"leading", std::string("\0", 1)}}, NetError::bad_reply},
      {"200 headers then a stalled body",
       {{"status", 200}, {"behaviour", "stall_body"}},
       NetError::bad_reply},
      {"connection closed without a reply", {{"behaviour", "drop"}}, NetError::unavailable},
  };
  for (const auto& call : reading_calls) {
    for (const auto& row : rows) {
      SCOPED_TRACE(std::string(call.path) + ": " + row.what);
      json reply = row.reply;
      if (reply.contains("trailing") || reply.contains("leading")) {
        // For the ticket call and one trailing NUL this gives the 29 bytes of
        // {"ticket":"0123456789abcdef"} and a 30th that is zero. It goes out as a raw body because
        // bytes outside the JSON text could not be expressed under "json".
        reply["body"] =
            reply.value("leading", "") + call.success_body.dump() + reply.value("trailing", "");
        reply.erase("leading");
        reply.erase("trailing");
      }
      // A 401 or a 302 thus arrives with a body that would pass, so only the status can explain
      // the outcome.
      if (!reply.contains("json") && !reply.contains("body")) reply["json"] = call.success_body;
      // The reset comes first: it empties the record, so the count below is this row's alone, but
      // it also restores the default replies and would undo a reply set before it.
      api.reset();
      api.reply(call.path, reply);
      const auto started = std::chrono::steady_clock::now();
      EXPECT_EQ(call.outcome(client), row.expected);
      if (reply.value("behaviour", "") == "stall_body") {
        // The site would hold the body back for 60 s: the 8 s body time-out ended it.
        EXPECT_LT(std::chrono::steady_clock::now() - started, 30s);
      }
      EXPECT_EQ(api.received().size(), 1u) << "one request, no retry, no redirect";
    }
  }
}

TEST_F(SigninClientTest, EachCallChecksItsOwnFields) {
  struct Row {
    const char* what;
    const char* path;
    json body;
    std::optional<NetError> expected;
  };
  // The shortest ticket accepted has 16 bytes. The numeric ticket has 19 digits, so it fails for
  // its type and not its length. Tokens may be empty, but the user id may not.
  const Row rows[] = {
      {"ticket of 15 bytes", ticket_path, {{"ticket", std::string(15, 't')}}, NetError::bad_reply},
      {"ticket of 16 bytes", ticket_path, {{"ticket", std::string(16, 't')}}, std::nullopt},
      {"numeric ticket", ticket_path, {{"ticket", 1234567890123456789}}, NetError::bad_reply},
      {"refresh without refreshToken", refresh_path, {{"token", "a"}}, NetError::bad_reply},
      {"refresh with a short refreshToken",
       refresh_path,
       {{"token", "a"}, {"refreshToken", "x"}},
       std::nullopt},
      {"refresh with empty strings",
       refresh_path,
       {{"token", ""}, {"refreshToken", ""}},
       std::nullopt},
      {"refresh with a numeric token",
       refresh_path,
       {{"token", 1}, {"refreshToken", "b"}},
       NetError::bad_reply},
      {"session with a numeric user id",
       session_path,
       {{"user", {{"id", 42}}}, {"token", "a"}, {"refreshToken", "b"}},
       NetError::bad_reply},
      {"session with an empty user id",
       session_path,
       {{"user", {{"id", ""}}}, {"token", "a"}, {"refreshToken", "b"}},
       NetError::bad_reply},
      {"session whose user is not an object",
       session_path,
       {{"user", "u"}, {"token", "a"}, {"refreshToken", "b"}},
       NetError::bad_reply},
      {"session with an empty token",
       session_path,
       {{"user", {{"id", "u"}}}, {"token", ""}, {"refreshToken", "b"}},
       std::nullopt},
      {"session without refreshToken",
       session_path,
       {{"user", {{"id", "u"}}}, {"token", "a"}},
       NetError::bad_reply},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.what);
    api.reply(row.path, {{"json", row.body}});
    for (const auto& call : reading_calls) {
      // As string_view the texts are compared; two char pointers would compare addresses. A row
      // whose path is missing from reading_calls would run no call and check nothing.
      if (std::string_view(call.path) == row.path) {
        EXPECT_EQ(call.outcome(client), row.expected);
      }
    }
  }
}

TEST_F(SigninClientTest, RepliesAreCopiedOut) {
  // All three routes go into one configure call, because each call of it replaces the previous
  // table. The "extra" and "name" fields must not disturb the parsing.
  api.configure(
      {{refresh_path,
        {{"json", {{"token", "new-access"}, {"refreshToken", "new-refresh"}, {"extra", 1}}}}},
       {ticket_path, {{"json", {{"ticket", "T+/0123456789abcdef"}}}}},
       {session_path,
        {{"json",
          {{"user", {{"id", "user-9"}, {"name", "x"}}},
           {"token", "tok"},
           {"refreshToken", "ref"}}}}}});
  const auto refreshed = refresh_session(client, "refresh-token-0123456789");
  ASSERT_TRUE(refreshed);
  EXPECT_EQ(refreshed->token, "new-access");
  EXPECT_EQ(refreshed->refresh_token, "new-refresh");
  EXPECT_EQ(mint_ticket(client, "a").value(), "T+/0123456789abcdef");
  const auto session = open_client_session(client, "T+/0123456789abcdef");
  ASSERT_TRUE(session);
  EXPECT_EQ(session->user_id, "user-9");
  EXPECT_EQ(session->token, "tok");
  EXPECT_EQ(session->refresh_token, "ref");
}

TEST_F(SigninClientTest, AccessTokenThatCannotStandInAHeaderIsNeverSent) {
  using namespace std::string_literals;
  // The s suffix keeps the bytes after the NUL, which a plain char pointer would cut off. The last
  // two end in "ss" because a hex escape takes in every hex digit that follows: \x01ess would be
  // read as the escape \x01e.
  for (const auto& bad : {"acc\ness"s, "acc\ress"s, "acc\0ess"s, "acc\x01ss"s, "acc\x7Fss"s}) {
    EXPECT_EQ(mint_ticket(client, bad).error(), NetError::unavailable);
  }
  // unavailable is also what a failed connection gives, so the empty record is needed to show that
  // nothing was sent.
  EXPECT_TRUE(api.received().empty()) << "the site was contacted";
}

TEST_F(SigninClientTest, ServerThatNeverAnswersIsUnavailable) {
  // Unlike a stalled body, silence before any status counts as unavailable. The 30 s limit leaves
  // room above 8 s for a slow machine and still lies well below 60 s.
  api.reply(refresh_path, {{"behaviour", "stall_headers"}});
  const auto started = std::chrono::steady_clock::now();
  EXPECT_EQ(refresh_session(client, "refresh-token-0123456789").error(), NetError::unavailable);
  // The site would stay silent for 60 s; the 8 s request time-out ended the wait.
  EXPECT_LT(std::chrono::steady_clock::now() - started, 30s);
}

TEST_F(SigninClientTest, LogoutReturnsWhateverHappens) {
  // post_logout reports nothing, so the test can only see that it returns and that the request
  // went out.
  for (const json& reply : {json{{"status", 500}}, json{{"behaviour", "drop"}},
                            json{{"status", 200}, {"body", "not json"}}}) {
    api.reply(logout_path, reply);
    post_logout(client, "refresh-token-0123456789");
  }
  // reply() leaves the record alone, so the three calls add up; a retry after the dropped
  // connection would make it four.
  EXPECT_EQ(api.received().size(), 3u);
}

TEST_F(SigninClientTest, OnlyVerifiedHttpsIsSpoken) {
  struct Row {
    const char* what;
    const char* origin;
  };
  const Row rows[] = {
      {"a host whose certificate no authority vouches for", "https://other.example"},
      {"plain http, although the site listens on port 80", "http://app.tovel.example"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.what);
    auto elsewhere = signin_http_client(row.origin);
    EXPECT_EQ(refresh_session(elsewhere, "refresh-token-0123456789").error(),
              NetError::unavailable);
  }
  // The error alone would not tell whether a request had gone out first.
  EXPECT_TRUE(api.received().empty());
}

// A proxy named by the environment is the client's default, and the tunnel
// reply of the proxy is not the site's answer: the site's status decides.
TEST_F(SigninClientTest, CallsGoThroughAnHttpsProxyFromTheEnvironment) {
  testing::ChildProcess proxy({"python3", SIGNIN_CONNECT_PROXY});
  ASSERT_TRUE(proxy.started());
  const std::string port = proxy.read_line();
  // The fatal checks end here. One between setenv and unsetenv would leave the test early, with
  // https_proxy still set for tests that run later in this process. The no_proxy variables are
  // cleared because an inherited value could exempt the site.
  ASSERT_FALSE(port.empty()) << "the proxy did not start";
  ::setenv("https_proxy", ("http://127.0.0.1:" + port).c_str(), 1);
  ::unsetenv("no_proxy");
  ::unsetenv("NO_PROXY");
  // The client was built before https_proxy was set, so it has to pick the variable up when it
  // makes the call. A successful CONNECT is answered with a 2xx status of its own, so taking that
  // for the site's answer would hide this 401.
  api.configure({{refresh_path, {{"status", 401}}}});
  const auto refused = refresh_session(client, "refresh-token-0123456789");
  api.configure(json::object());
  const auto refreshed = refresh_session(client, "refresh-token-0123456789");
  ::unsetenv("https_proxy");
  EXPECT_EQ(proxy.read_line(), "CONNECT app.tovel.example:443") << "the proxy was not used";
  EXPECT_EQ(refused.error(), NetError::refused);
  EXPECT_TRUE(refreshed) << "the tunnel reply was taken for the site's answer";
  EXPECT_EQ(api.received().size(), 2u);
}

// With nothing answering at the network level, the 4 s connect time-out ends
// the call, well before the 8 s request time-out would.
TEST_F(SigninClientTest, UnreachableNetworkEndsAtTheConnectTimeout) {
  // The route below must only ever change the throw-away test namespace.
  const char* netns = std::getenv("TOVEL_TEST_NETNS");
  ASSERT_NE(netns, nullptr) << "run through tests/fixtures/testnet.py";
  // "ip netns identify" prints the name of the namespace it runs in, followed by a line feed. It
  // is checked before the route is added, so a run outside the namespace stops without changing a
  // route.
  ASSERT_EQ(testing::run_program({"ip", "netns", "identify"}).output, std::string(netns) + "\n")
      << "not inside the test namespace";
  // Packets for an address routed onto the loopback device that no interface
  // owns are silently dropped: the connection neither succeeds nor fails.
  ASSERT_EQ(testing::run_program({"ip", "route", "add", "198.51.100.0/24", "dev", "lo"}).status, 0)
      << "needs root inside the test namespace";
  auto unreachable = signin_http_client("https://198.51.100.2");
  const auto started = std::chrono::steady_clock::now();
  EXPECT_EQ(mint_ticket(unreachable, "access").error(), NetError::unavailable);
  const auto waited = std::chrono::steady_clock::now() - started;
  // Deleted before the time checks; no assertion that ends the test stands between adding the
  // route and this line.
  testing::run_program({"ip", "route", "del", "198.51.100.0/24", "dev", "lo"});
  // The lower bound rules out a call that failed at once, for instance for want of a route; the
  // upper one lies below 8 s, so the request time-out cannot have ended it.
  EXPECT_GE(waited, 3500ms);
  EXPECT_LT(waited, 7500ms);
}

}  // namespace
}  // namespace tovel::signin
