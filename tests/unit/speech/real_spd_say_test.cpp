// Debian's own spd-say (package speech-dispatcher), found through the real PATH.
// Its speech server is started on demand; HOME and the XDG folders point into a
// temporary folder so nothing lands in the real home, and a server that stays up
// is ended by its pid file.
#include <gtest/gtest.h>
#include <signal.h>

#include <fstream>

#include <tovel/speech/speech_commands.h>

#include "speech_test_support.h"

namespace tovel::speech {
namespace {

using namespace std::chrono_literals;
using testing_support::ScopedEnv;
using testing_support::TempFolder;

void end_server_started_under(const std::string& runtime_dir) {
  std::ifstream pid_file(runtime_dir + "/speech-dispatcher/pid/speech-dispatcher.pid");
  pid_t pid = 0;
  if (pid_file >> pid && pid > 1) ::kill(pid, SIGTERM);
}

TEST(RealSpdSay, LookupFindsItAndASpeakStarts) {
  TempFolder home;
  const std::string runtime = home.path() + "/run";
  ASSERT_EQ(::mkdir(runtime.c_str(), 0700), 0);
  ScopedEnv path("PATH", "/usr/bin:/bin");
  ScopedEnv home_env("HOME", home.path());
  ScopedEnv runtime_env("XDG_RUNTIME_DIR", runtime);
  ScopedEnv config("XDG_CONFIG_HOME", home.path() + "/config");
  ScopedEnv cache_env("XDG_CACHE_HOME", home.path() + "/cache");
  ScopedEnv data("XDG_DATA_HOME", home.path() + "/data");
  ::unsetenv("SPEECHD_ADDRESS");

  EXPECT_EQ(find_speech_backend(), std::optional<std::string_view>("spd-say"));
  TtsBackendCache cache;
  EXPECT_TRUE(tts_available(cache));
  EXPECT_TRUE(tts_speak("test", "en-GB", 1.0f).has_value());
  tts_stop();

  // Whether a voice could be heard depends on the machine's sound; the client
  // itself ends either way.
  EXPECT_TRUE(testing_support::wait_for_no_children(30s)) << "spd-say did not end";
  end_server_started_under(runtime);
}

}  // namespace
}  // namespace tovel::speech
