/*
 * Exercises the hub that passes events to pages by long polling. A page registers listeners and
 * then leaves a wait with the hub. An emitted event answers a held wait at once, or is queued
 * until the next wait collects the whole queue as one JSON array. The tests also cover how a wait
 * ends without an event, and the limits on listeners and queued events per page.
 */
#include "tovel/framework/event_hub.h"

#include <gtest/gtest.h>

#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace tovel::framework {
namespace {

// What the page's pending waits were answered with, in order.
struct Waits {
  // One entry per answered wait, so the size tells how many waits have ended and an unchanged size
  // means that the latest one is still held.
  std::vector<InvokeResult> got;
  Resolver wait() {
    return Resolver([this](InvokeResult r) { got.push_back(std::move(r)); });
  }
  std::string last_body() const { return got.empty() || !got.back() ? "<none>" : got.back()->json; }
};

// A target that accepts every page, which leaves the choice to the listeners.
const auto all = [](PageId) { return true; };

class EventHubTest : public ::testing::Test {
 protected:
  EventHub hub;
  Waits page1;
  Waits page2;
};

TEST_F(EventHubTest, HeldWaitGetsTheEventOfItsListenersOnly) {
  ASSERT_TRUE(hub.listen(1, "tovel://update-progress", 7));
  ASSERT_TRUE(hub.listen(2, "other", 1));
  hub.wait(1, page1.wait());
  hub.wait(2, page2.wait());
  EXPECT_TRUE(page1.got.empty());

  hub.emit("tovel://update-progress", R"({"received":1})", all);
  ASSERT_EQ(page1.got.size(), 1u);
  // The payload is handed over as JSON text and placed in the batch as it is, so it arrives as an
  // object and not as a quoted string.
  EXPECT_EQ(page1.last_body(), R"([{"event":"tovel://update-progress","payload":{"received":1}}])");
  EXPECT_TRUE(page2.got.empty());
}

TEST_F(EventHubTest, EventsWhileNotWaitingAreQueuedInOrder) {
  ASSERT_TRUE(hub.listen(1, "e", 1));
  hub.emit("e", "1", all);
  hub.emit("e", "2", all);
  hub.wait(1, page1.wait());
  EXPECT_EQ(page1.last_body(), R"([{"event":"e","payload":1},{"event":"e","payload":2}])");
  // The queue was handed over whole; the next wait is held.
  hub.wait(1, page1.wait());
  EXPECT_EQ(page1.got.size(), 1u);
}

TEST_F(EventHubTest, TheTargetDecidesWhichPagesGetTheEvent) {
  ASSERT_TRUE(hub.listen(1, "e", 1));
  ASSERT_TRUE(hub.listen(2, "e", 1));
  hub.wait(1, page1.wait());
  hub.wait(2, page2.wait());
  // Both pages listen and wait, so the target is the one thing that keeps page 1 from being
  // answered.
  hub.emit("e", "null", [](PageId page) { return page == 2; });
  EXPECT_TRUE(page1.got.empty());
  EXPECT_EQ(page2.got.size(), 1u);
}

TEST_F(EventHubTest, EveryWaitIsAnsweredOnce) {
  ASSERT_TRUE(hub.listen(1, "e", 1));
  hub.wait(1, page1.wait());
  hub.wait(1, page1.wait());  // a newer wait replaces the held one
  ASSERT_EQ(page1.got.size(), 1u);
  // The older wait ends with an error instead of an empty batch, so the page can tell that it was
  // replaced.
  EXPECT_EQ(page1.got[0].error(), wait_replaced_text);

  hub.unlisten(1, 1);  // the last listener goes: the page stops waiting
  ASSERT_EQ(page1.got.size(), 2u);
  EXPECT_EQ(page1.last_body(), "[]");

  ASSERT_TRUE(hub.listen(1, "e", 2));
  hub.wait(1, page1.wait());
  hub.forget_page(1);  // a new document: its wait ends, its listeners go
  ASSERT_EQ(page1.got.size(), 3u);
  EXPECT_EQ(page1.got[2].error(), page_left_text);
  EXPECT_EQ(hub.listener_count(1), 0u);
  hub.emit("e", "1", all);
  // Had the event been queued, this wait would be answered at once and the count would be 4.
  hub.wait(1, page1.wait());
  EXPECT_EQ(page1.got.size(), 3u);  // nothing was queued for the forgotten page
}

TEST_F(EventHubTest, WhatAPageCanMakeUsKeepIsBounded) {
  for (std::uint64_t id = 0; id < EventHub::max_listeners_per_page; ++id) {
    ASSERT_TRUE(hub.listen(1, "e", id));
  }
  // Identifiers 0 up to the limit minus one are taken, so this is the first one too many. Reusing
  // identifier 0 below adds no entry and is allowed even at the limit.
  EXPECT_FALSE(hub.listen(1, "e", EventHub::max_listeners_per_page));
  EXPECT_TRUE(hub.listen(1, "f", 0)) << "an id already known may change its event";

  ASSERT_TRUE(hub.listen(2, "e", 1));
  // Two events more than fit, numbered from 0. Events 0 and 1 are pushed out, so the batch starts
  // at 2 and ends at the limit plus 1.
  for (std::size_t n = 0; n < EventHub::max_queued_per_page + 2; ++n) {
    hub.emit("e", std::to_string(n), all);
  }
  hub.wait(2, page2.wait());
  const nlohmann::json batch = nlohmann::json::parse(page2.last_body());
  ASSERT_EQ(batch.size(), EventHub::max_queued_per_page);
  EXPECT_EQ(batch.front()["payload"], 2) << "the oldest events were dropped";
  EXPECT_EQ(batch.back()["payload"], EventHub::max_queued_per_page + 1);
}

TEST(EventName, LettersDigitsAndFourMarks) {
  for (std::string_view good : {"tovel://update-progress", "a", "A_1/b:c-d"}) {
    EXPECT_TRUE(is_valid_event_name(good)) << good;
  }
  // The bytes C3 A9 are an accented letter in UTF-8; letters outside ASCII are refused like spaces
  // and dots.
  for (std::string_view bad : {"", "a b", "a.b", "a\"b", "\xC3\xA9", "a\nb", "a*"}) {
    EXPECT_FALSE(is_valid_event_name(bad)) << bad;
  }
  EventHub hub;
  auto refused = hub.listen(1, "a b", 1);
  ASSERT_FALSE(refused);
  EXPECT_EQ(refused.error(), "event: invalid event name \"a b\"");
}

}  // namespace
}  // namespace tovel::framework
