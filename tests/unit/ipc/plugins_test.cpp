/*
 * Drives a PluginTable through string keys and compares each answer: JSON text on success, an
 * error string on refusal. The event plugin and the tests share one hub, so a listener registered
 * through the table shows up when a test waits on the hub or counts its listeners.
 */
#include "tovel/framework/plugins.h"

#include <gtest/gtest.h>

#include <string>

namespace tovel::framework {
namespace {

InvokePayload args(nlohmann::json object) { return InvokePayload{std::move(object)}; }

class PluginsTest : public ::testing::Test {
 protected:
  PluginsTest() {
    plugins.add(
        "app",
        app_plugin({.name = "Tovel-pos", .version = "1.0.0", .identifier = "example.tovel.pos"}));
    // Only "main" leads to a page, page 1. An emit to another label still succeeds but has nobody
    // to reach.
    plugins.add("event", event_plugin(hub, [](std::string_view label) {
                  return label == "main" ? std::vector<PageId>{1} : std::vector<PageId>{};
                }));
  }

  InvokeResult call(std::string_view key, nlohmann::json object = nlohmann::json::object(),
                    PageId page = 1) {
    return plugins.call(key, args(std::move(object)), page, "main");
  }

  // Declared before the table, so it is destroyed after it: the event plugin inside the table
  // works on this hub.
  EventHub hub;
  PluginTable plugins;
};

TEST_F(PluginsTest, AppInformation) {
  EXPECT_EQ(call("plugin:app|name")->json, R"("Tovel-pos")");
  EXPECT_EQ(call("plugin:app|version")->json, R"("1.0.0")");
  EXPECT_EQ(call("plugin:app|identifier")->json, R"("example.tovel.pos")");
  EXPECT_EQ(call("plugin:app|framework_version")->json,
            "\"" + std::string(framework_version) + "\"");
}

TEST_F(PluginsTest, WhatIsNotBuiltIsNotFound) {
  // "plugin:app|" and "plugin:app" both split into app with an empty command, yet each error
  // repeats the key exactly as it was sent.
  for (std::string_view key : {"plugin:app|bundle_type", "plugin:app|", "plugin:app",
                               "plugin:menu|new", "plugin:window|inner_size", "plugin:|name"}) {
    auto answer = call(key);
    ASSERT_FALSE(answer) << key;
    EXPECT_EQ(answer.error(), "Command " + std::string(key) + " not found");
  }
}

TEST_F(PluginsTest, EventsReachTheListenersOfTheirTarget) {
  std::vector<InvokeResult> got;
  EXPECT_EQ(call("plugin:event|listen", {{"event", "e"}, {"id", 5}})->json, "5");
  // This wait stays open: the emit to "other" leaves it unanswered, and the emit to "main" answers
  // it.
  hub.wait(1, Resolver([&](InvokeResult r) { got.push_back(std::move(r)); }));
  EXPECT_TRUE(call("plugin:event|emit_to", {{"target", "other"}, {"event", "e"}, {"payload", 1}}));
  EXPECT_TRUE(got.empty());
  EXPECT_TRUE(
      call("plugin:event|emit_to", {{"target", "main"}, {"event", "e"}, {"payload", {{"n", 2}}}}));
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0]->json, R"([{"event":"e","payload":{"n":2}}])");
  // No payload is a null payload.
  EXPECT_TRUE(call("plugin:event|emit", {{"event", "e"}}));
  // A resolver answers once, so the next event needs a new wait. The event was emitted while no
  // wait was open; the hub kept it and answers here at once.
  hub.wait(1, Resolver([&](InvokeResult r) { got.push_back(std::move(r)); }));
  EXPECT_EQ(got.back()->json, R"([{"event":"e","payload":null}])");
  EXPECT_EQ(call("plugin:event|unlisten", {{"id", 5}})->json, "null");
  EXPECT_EQ(hub.listener_count(1), 0u);
}

TEST_F(PluginsTest, EventArgumentsAreCheckedFirst) {
  struct Case {
    std::string_view key;
    nlohmann::json args;
    std::string_view error;
  };
  // The invalid name has no command prefix in its error: the argument itself reads well as a
  // string, and the name is refused afterwards.
  for (const Case& c : std::initializer_list<Case>{
           {"plugin:event|listen", {{"id", 1}}, "plugin:event|listen: argument event: missing"},
           {"plugin:event|listen",
            {{"event", "e"}, {"id", -1}},
            "plugin:event|listen: argument id: expected an integer from 0 to 18446744073709551615, "
            "got a "
            "negative integer"},
           {"plugin:event|emit",
            {{"event", "no spaces"}},
            "event: invalid event name \"no spaces\""},
           {"plugin:event|emit_to",
            {{"event", "e"}},
            "plugin:event|emit_to: argument target: missing"},
           {"plugin:event|unlisten",
            {{"id", "1"}},
            "plugin:event|unlisten: argument id: expected an integer from 0 to "
            "18446744073709551615, got a "
            "string"},
       }) {
    auto answer = call(c.key, c.args);
    ASSERT_FALSE(answer) << c.key << " " << c.args;
    EXPECT_EQ(answer.error(), c.error);
  }
  // Two of the refused calls were listens; neither may leave a listener behind.
  EXPECT_EQ(hub.listener_count(1), 0u);
}

}  // namespace
}  // namespace tovel::framework
