#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include <tovel/framework/invoke.h>
#include <tovel/own_page/gate_and_ready.h>
#include <tovel/router/command_table.h>
#include <tovel/router/invoke_handler.h>

namespace tovel {
namespace {

// A call as the channel delivers it, from a web view that is not part of a window, with its
// answers recorded.
struct Call {
  std::vector<framework::InvokeResult> answers;
  framework::Invoke invoke(std::string command) {
    framework::Invoke call;
    call.command = std::move(command);
    call.payload.body = nlohmann::json::object();
    call.resolver =
        framework::Resolver([this](framework::InvokeResult r) { answers.push_back(std::move(r)); });
    return call;
  }
};

TEST(CommandTable, HoldsTheSeventeenCommandsWithHowEachRuns) {
  const std::vector<std::pair<std::string_view, Runs>> expected = {
      {"tts_stop", Runs::sync},
      {"tts_speak", Runs::sync},
      {"tts_available", Runs::sync},
      {"tovel_gate_open", Runs::sync},
      {"tovel_gate_show", Runs::sync},
      {"tovel_app_ready", Runs::sync},
      {"tovel_window_ctl", Runs::async},
      {"tovel_open_window", Runs::async},
      {"tovel_open_app_window", Runs::sync},
      {"tovel_signin_state", Runs::sync},
      {"tovel_signin_mint", Runs::async},
      {"tovel_signin_share", Runs::async},
      {"tovel_signin_forget", Runs::async},
      {"tovel_signin_forget_here", Runs::async},
      {"tovel_update_begin", Runs::sync},
      {"tovel_update_chunk", Runs::sync},
      {"tovel_update_install", Runs::sync},
  };
  const auto table = command_table();
  ASSERT_EQ(table.size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(table[i].name, expected[i].first);
    EXPECT_EQ(table[i].runs, expected[i].second) << table[i].name;
  }
  // The gate's two names share one body.
  EXPECT_EQ(find_command("tovel_gate_open")->body, find_command("tovel_gate_show")->body);
}

TEST(InvokeHandler, NamesWithoutARoutedBodyLeaveTheCallToTheFramework) {
  std::vector<std::string> unrouted = {// Granted by the tables but without a body of their own.
                                       "pimo_devtools", "pimo_private_window", "pimo_set_options",
                                       // Close to a routed name.
                                       "Tovel_app_ready", "TOVEL_GATE_OPEN", "tovel_app_ready ",
                                       " tovel_app_ready", "tovel_app_ready\n",
                                       std::string("tovel_app_ready\0", 16), "tovel_app_read", "",
                                       "plugin:app|name"};
  // Commands in the table whose bodies come with later work.
  for (const CommandEntry& entry : command_table()) {
    if (entry.body == nullptr) unrouted.emplace_back(entry.name);
  }
  for (const std::string& name : unrouted) {
    Call c;
    framework::Invoke call = c.invoke(name);
    EXPECT_FALSE(invoke_handler(std::move(call))) << name;
    EXPECT_TRUE(call.resolver.armed()) << name << ": the call must come back unanswered";
    EXPECT_TRUE(c.answers.empty()) << name;
  }
}

TEST(InvokeHandler, SyncCommandsAreAnsweredOnceBeforeItReturns) {
  // Without a window the calling-window argument fails first, before the own-page rule.
  for (std::string_view name : {"tovel_gate_open", "tovel_gate_show", "tovel_app_ready"}) {
    Call c;
    framework::Invoke call = c.invoke(std::string(name));
    EXPECT_TRUE(invoke_handler(std::move(call))) << name;
    ASSERT_EQ(c.answers.size(), 1u) << name;
    ASSERT_FALSE(c.answers[0]) << name;
    EXPECT_EQ(c.answers[0].error(), "calling window: the web view is not part of a window") << name;
  }
}

}  // namespace
}  // namespace tovel
