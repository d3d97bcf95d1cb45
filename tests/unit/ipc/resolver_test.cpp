#include "tovel/framework/resolver.h"

#include <gtest/gtest.h>

#include <memory>
#include <nlohmann/json.hpp>
#include <thread>
#include <vector>

#include <tovel/framework/invoke_response.h>

namespace tovel::framework {
namespace {

// Records every answer a sink receives: a call must see exactly one.
struct Answers {
  std::vector<InvokeResult> got;
  Resolver resolver() {
    return Resolver([this](InvokeResult r) { got.push_back(std::move(r)); });
  }
};

TEST(Resolver, AnswersOnceWithWhatItIsGiven) {
  Answers a;
  {
    Resolver r = a.resolver();
    EXPECT_TRUE(r.armed());
    resolve_invoke(std::move(r), invoke_response_json(nullptr));
    EXPECT_FALSE(r.armed());
  }
  ASSERT_EQ(a.got.size(), 1u);
  EXPECT_EQ(a.got[0]->json, "null");
}

TEST(Resolver, DroppedUnansweredItAnswersTheFixedFailure) {
  Answers a;
  { Resolver r = a.resolver(); }
  ASSERT_EQ(a.got.size(), 1u);
  EXPECT_EQ(a.got[0].error(), unanswered_text);
}

TEST(Resolver, MovingHandsOverTheOneAnswer) {
  Answers a;
  Answers b;
  {
    Resolver first = a.resolver();
    Resolver second = std::move(first);
    EXPECT_FALSE(first.armed());
    // Assigning over a resolver that still holds a call answers that call first.
    Resolver third = b.resolver();
    third = std::move(second);
    EXPECT_EQ(b.got.size(), 1u);
    std::move(third).answer(std::unexpected(std::string("done")));
    std::move(third).answer(std::unexpected(std::string("again")));  // consumed: no effect
  }
  ASSERT_EQ(a.got.size(), 1u);
  EXPECT_EQ(a.got[0].error(), "done");
  ASSERT_EQ(b.got.size(), 1u);
  EXPECT_EQ(b.got[0].error(), unanswered_text);
}

TEST(Resolver, CanBeAnsweredOnAnotherThread) {
  auto answers = std::make_shared<Answers>();
  Resolver r = answers->resolver();
  std::thread([r = std::move(r)]() mutable {
    resolve_invoke(std::move(r), invoke_response_json(true));
  }).join();
  ASSERT_EQ(answers->got.size(), 1u);
  EXPECT_EQ(answers->got[0]->json, "true");
}

TEST(InvokeResponse, BodiesAndReplies) {
  EXPECT_EQ(invoke_response_json(nullptr).json, "null");
  EXPECT_EQ(invoke_response_json(false).json, "false");
  EXPECT_EQ(invoke_response_json(std::uint64_t{18446744073709551615u}).json,
            "18446744073709551615");
  EXPECT_EQ(invoke_response_json(nlohmann::json{{"signed_in", true}}).json,
            R"({"signed_in":true})");
  // A string that is not UTF-8 still makes a body the page can read.
  EXPECT_EQ(invoke_response_json(std::string("a\xFF")).json, "\"a\xEF\xBF\xBD\"");

  EXPECT_EQ(encode_reply(InvokeBody{"[1]"}), "o[1]");
  EXPECT_EQ(encode_reply(std::unexpected(std::string("gate: no"))), "egate: no");
  EXPECT_EQ(encode_reply(std::unexpected(std::string("a\0b", 3))), std::string("ea\0b", 4));
  EXPECT_EQ(encode_reply(std::unexpected(std::string("bad \xC3 \xED\xA0\x80 \xF0\x9F\x99\x82"))),
            "ebad \xEF\xBF\xBD \xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD \xF0\x9F\x99\x82");
  // Each byte that is not UTF-8 is one U+FFFD, a sequence cut short included.
  EXPECT_EQ(encode_reply(std::unexpected(std::string("cut \xE2\x82!"))),
            "ecut \xEF\xBF\xBD\xEF\xBF\xBD!");
}

}  // namespace
}  // namespace tovel::framework
