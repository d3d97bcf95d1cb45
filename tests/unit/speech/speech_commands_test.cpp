// The speech commands against a recording program named spd-say, first (and,
// with `which`, only) on PATH. It stands in for the speech service's client so
// that the exact arguments and standard streams of every start can be checked.
#include "tovel/speech/speech_commands.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>

#include <tovel/process/system_error.h>

#include "speech_test_support.h"

namespace tovel::speech {
namespace {

using namespace std::chrono_literals;
using testing_support::ScopedEnv;
using testing_support::Start;
using testing_support::TempFolder;

using Args = std::vector<std::string>;

// Gives each test its own folder whose bin is the whole PATH, so a lookup can find only what the
// test linked there. Every start of the recording program lands in one log, which the helpers
// below read back. Tests that need a client call install_spd_say first.
class SpeechCommands : public testing::Test {
 protected:
  SpeechCommands()
      : bin_(folder_.path() + "/bin"),
        log_(folder_.path() + "/spd-say.log"),
        path_("PATH", bin_),
        log_env_("TOVEL_SPD_LOG", log_) {
    ::mkdir(bin_.c_str(), 0755);
    // The backend lookup runs which, and PATH no longer reaches the system's own folders, so it
    // has to be linked in.
    link_into_bin("/usr/bin/which", "which");
  }

  // The body runs before the members are destroyed, so a speaking run that is still going can
  // finish while its log folder and the changed environment exist.
  ~SpeechCommands() override {
    EXPECT_TRUE(testing_support::wait_for_no_children(10s)) << "a started program did not end";
  }

  // ASSERT_EQ needs a function that returns void, and a failure leaves only this helper, not the
  // test that called it.
  void link_into_bin(const std::string& target, const std::string& name) {
    ASSERT_EQ(::symlink(target.c_str(), (bin_ + "/" + name).c_str()), 0);
  }
  // Kept out of the constructor so that a test can begin without a client.
  void install_spd_say() { link_into_bin(TOVEL_RECORDING_SPD_SAY, "spd-say"); }

  // Every start so far, once `count` are there (speaking runs are not waited for).
  std::vector<Start> starts(std::size_t count) {
    // On a timeout this can hold fewer than count records, so callers check the size.
    return testing_support::wait_for_starts(log_, count, 10s);
  }
  // Every start, once all started programs have ended.
  std::vector<Start> all_starts() {
    // Reading only after the children have ended means that no later record from them can be
    // missed.
    EXPECT_TRUE(testing_support::wait_for_no_children(10s));
    return testing_support::read_starts(log_);
  }

  static std::vector<Args> args_of(const std::vector<Start>& starts) {
    std::vector<Args> args;
    for (const auto& start : starts) args.push_back(start.args);
    return args;
  }

  // Members are initialised in the order declared here, so this one stays first: bin_ and log_ are
  // built from its path, and path_ and log_env_ from those two.
  TempFolder folder_;
  std::string bin_;
  std::string log_;
  ScopedEnv path_;
  ScopedEnv log_env_;
};

std::string repeat(std::string_view piece, int times) {
  std::string text;
  for (int i = 0; i < times; ++i) text += piece;
  return text;
}

// One tts_speak call and what its second start must receive; the cancel run before it is the same
// for all cases and is not listed.
struct SpeakCase {
  const char* name;
  std::string text;
  std::optional<std::string> lang;
  float rate;
  Args spoken;  // the speaking run's arguments
};

void PrintTo(const SpeakCase& c, std::ostream* os) { *os << c.name; }

// WithParamInterface adds only the parameter. TestWithParam would bring in a second testing::Test
// base beside the one from SpeechCommands.
class SpeakArguments : public SpeechCommands, public testing::WithParamInterface<SpeakCase> {};

TEST_P(SpeakArguments, CancelsThenSpeaksWithTheseArguments) {
  install_spd_say();
  const auto& c = GetParam();
  ASSERT_TRUE(tts_speak(c.text, c.lang, c.rate).has_value());
  // The cancel run is waited for, so it is on record when the command returns.
  EXPECT_EQ(args_of(testing_support::read_starts(log_)).front(), Args{"-C"});
  // The speaking run may still be going when tts_speak returns, so the full list is read only
  // after waiting for it.
  EXPECT_EQ(args_of(all_starts()), (std::vector<Args>{{"-C"}, c.spoken}));
}

// The language ends at the first dash or underscore and keeps its case, so fa-IR gives fa and EN
// stays EN. An empty language still passes -l with an empty value, while an absent one drops the
// option. The -- before the text ends the options, so "-5000 rial" arrives as text.
INSTANTIATE_TEST_SUITE_P(
    Speech, SpeakArguments,
    testing::Values(
        SpeakCase{
            "lang_cut_at_dash", "salam", "fa-IR", 1.0f, {"-r", "0", "-l", "fa", "--", "salam"}},
        SpeakCase{
            "lang_cut_at_underscore", "hi", "en_US", 1.5f, {"-r", "50", "-l", "en", "--", "hi"}},
        SpeakCase{"lang_case_kept", "hi", "EN", 0.5f, {"-r", "-50", "-l", "EN", "--", "hi"}},
        SpeakCase{"empty_lang_still_given", "hi", "", 1.0f, {"-r", "0", "-l", "", "--", "hi"}},
        SpeakCase{"no_lang_no_option", "hi", std::nullopt, 2.5f, {"-r", "100", "--", "hi"}},
        SpeakCase{"text_like_an_option",
                  "-5000 rial",
                  std::nullopt,
                  1.0f,
                  {"-r", "0", "--", "-5000 rial"}},
        SpeakCase{"leading_white_space_kept",
                  "  hi \n",
                  std::nullopt,
                  1.0f,
                  {"-r", "0", "--", "  hi \n"}},
        SpeakCase{"persian_400_letters_whole",
                  repeat("\u0633", 400),
                  "fa",
                  1.0f,
                  {"-r", "0", "-l", "fa", "--", repeat("\u0633", 400)}},
        SpeakCase{"persian_401_letters_cut",
                  repeat("\u0633", 401),
                  "fa",
                  1.0f,
                  {"-r", "0", "-l", "fa", "--", repeat("\u0633", 400)}},
        SpeakCase{"ascii_401_cut",
                  std::string(401, 'a'),
                  std::nullopt,
                  1.0f,
                  {"-r", "0", "--", std::string(400, 'a')}},
        // Cut before the blank test: 400 spaces are blank, so nothing at all
        // would run; one letter within the first 400 makes it speak.
        SpeakCase{"letter_within_the_cut",
                  std::string(399, ' ') + "a" + std::string(50, ' '),
                  std::nullopt,
                  1.0f,
                  {"-r", "0", "--", std::string(399, ' ') + "a"}}),
    [](const auto& info) { return std::string(info.param.name); });

// The two starts are told apart by position: record 0 is the cancel, record 1 the speaking run.
TEST_F(SpeechCommands, StreamsCancelInheritsAllSpeakingRunWritesToTheNullDevice) {
  install_spd_say();
  ASSERT_TRUE(tts_speak("hi", std::nullopt, 1.0f).has_value());
  const auto recorded = all_starts();
  ASSERT_EQ(recorded.size(), 2u);
  // Whoever runs the tests decides where these streams point, so the expected targets are taken
  // from this process instead of being fixed.
  const std::array<std::string, 3> own = {testing_support::stream_target(0),
                                          testing_support::stream_target(1),
                                          testing_support::stream_target(2)};
  EXPECT_EQ(recorded[0].streams, own);
  // Standard input is inherited here too; only output and error are redirected.
  EXPECT_EQ(recorded[1].streams, (std::array<std::string, 3>{own[0], "/dev/null", "/dev/null"}));
}

TEST_F(SpeechCommands, BlankTextStartsNothingNotEvenTheCancel) {
  install_spd_say();
  // The last entry is a no-break space and an ideographic space, so blank is judged by Unicode
  // white space and not by ASCII alone.
  for (const char* blank : {"", "   ", "\t\r\n", "\u00a0\u3000"}) {
    ASSERT_TRUE(tts_speak(blank, "fa", 1.0f).has_value()) << blank;
  }
  // 450 spaces and then letters: the first 400 characters are blank.
  ASSERT_TRUE(tts_speak(std::string(450, ' ') + "abc", "fa", 1.0f).has_value());
  EXPECT_TRUE(all_starts().empty());
}

TEST_F(SpeechCommands, EachSpeakCancelsTheOneBefore) {
  install_spd_say();
  ASSERT_TRUE(tts_speak("one", std::nullopt, 1.0f).has_value());
  // The first speaking run is not waited for by tts_speak. Without this wait the second cancel
  // could be logged ahead of "one" and the order checked below would vary from run to run.
  ASSERT_EQ(starts(2).size(), 2u);
  ASSERT_TRUE(tts_speak("two", std::nullopt, 1.0f).has_value());
  EXPECT_EQ(
      args_of(all_starts()),
      (std::vector<Args>{{"-C"}, {"-r", "0", "--", "one"}, {"-C"}, {"-r", "0", "--", "two"}}));
}

TEST_F(SpeechCommands, StopCancelsAndWaits) {
  install_spd_say();
  tts_stop();
  // Read without waiting for children, so this holds only if tts_stop itself waited for the cancel
  // run to end.
  EXPECT_EQ(args_of(testing_support::read_starts(log_)), (std::vector<Args>{{"-C"}}));
}

TEST_F(SpeechCommands, WithoutBackendSpeakFailsAndStopDoesNothing) {
  // The fixture links only which, so the lookup runs but finds no client.
  EXPECT_EQ(tts_speak("hi", "fa", 1.0f), std::unexpected(std::string("no tts backend")));
  // The lookup comes before any look at the text.
  EXPECT_EQ(tts_speak("", std::nullopt, 1.0f), std::unexpected(std::string("no tts backend")));
  tts_stop();
  TtsBackendCache cache;
  EXPECT_FALSE(tts_available(cache));
  // The log records only the recording program, which was never installed here; the runs of which
  // leave no trace in it.
  EXPECT_TRUE(all_starts().empty());
}

TEST_F(SpeechCommands, AvailabilityStaysAsFirstSeenWhileSpeakLooksAgain) {
  TtsBackendCache cache;
  EXPECT_FALSE(tts_available(cache));
  install_spd_say();
  EXPECT_FALSE(tts_available(cache)) << "the first answer holds until restart";
  // tts_speak takes no cache, so it sees the client installed a moment ago although the cache
  // above still answers no.
  EXPECT_TRUE(tts_speak("now", std::nullopt, 1.0f).has_value());
  EXPECT_EQ(args_of(all_starts()), (std::vector<Args>{{"-C"}, {"-r", "0", "--", "now"}}));
  // A new cache plays the part of a restarted application.
  TtsBackendCache fresh;
  EXPECT_TRUE(tts_available(fresh));
}

TEST_F(SpeechCommands, TextNoProcessCanCarryAnswersTheSystemError) {
  install_spd_say();
  // The length is given because construction from a plain C string would stop at the zero byte and
  // pass just "a". Program arguments are zero-terminated, so such text cannot be handed over
  // whole.
  const auto spoken = tts_speak(std::string("a\0b", 3), std::nullopt, 1.0f);
  // 22 is EINVAL on Linux, and the text before it is the system's wording for that error.
  EXPECT_EQ(spoken, std::unexpected(std::string("Invalid argument (os error 22)")));
  // The failure belongs to the speaking run alone; the cancel before it has already run and is on
  // record.
  EXPECT_EQ(args_of(all_starts()), (std::vector<Args>{{"-C"}}));
}

// Says what the folder on PATH holds and whether the lookup must succeed. The mode is read only
// when the client is present, hence the 0 in no_client.
struct LookupCase {
  const char* name;
  bool which;
  bool spd_say;
  mode_t spd_say_mode;
  bool found;
};

void PrintTo(const LookupCase& c, std::ostream* os) { *os << c.name; }

// Not built on SpeechCommands, because that fixture links which in every time and one case here
// needs it absent.
class BackendLookup : public testing::TestWithParam<LookupCase> {};

TEST_P(BackendLookup, FindsTheClientOnlyThroughWhich) {
  const auto& c = GetParam();
  TempFolder folder;
  ScopedEnv path("PATH", folder.path());
  if (c.which) {
    ASSERT_EQ(::symlink("/usr/bin/which", (folder.path() + "/which").c_str()), 0);
  }
  if (c.spd_say) {
    const std::string client = folder.path() + "/spd-say";
    // A copy rather than a link, so the mode is the client's own.
    std::filesystem::copy_file(TOVEL_RECORDING_SPD_SAY, client);
    ASSERT_EQ(::chmod(client.c_str(), c.spd_say_mode), 0);
  }
  EXPECT_EQ(find_speech_backend(),
            c.found ? std::optional<std::string_view>("spd-say") : std::nullopt);
}

// With mode 0644 the file is there but which passes over it, as it reports only executables. In
// no_which the client could be run, yet nothing is found, so there is no other way of searching
// PATH.
INSTANTIATE_TEST_SUITE_P(Speech, BackendLookup,
                         testing::Values(LookupCase{"which_and_client", true, true, 0755, true},
                                         LookupCase{"no_client", true, false, 0, false},
                                         LookupCase{"client_not_executable", true, true, 0644,
                                                    false},
                                         LookupCase{"no_which", false, true, 0755, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// The recording program stands in for `which` here, so that its one start can be
// looked at; it exits with 0, which counts as found.
TEST(BackendLookupRun, WhichGetsTheNameAloneAndWritesToTheNullDevice) {
  TempFolder folder;
  const std::string log = folder.path() + "/which.log";
  ScopedEnv path("PATH", folder.path());
  ScopedEnv log_env("TOVEL_SPD_LOG", log);
  ASSERT_EQ(::symlink(TOVEL_RECORDING_SPD_SAY, (folder.path() + "/which").c_str()), 0);

  // No spd-say exists in this folder. The answer comes from the exit status of which alone.
  EXPECT_EQ(find_speech_backend(), std::optional<std::string_view>("spd-say"));
  // Waited for, so its record is complete when the lookup returns.
  const auto recorded = testing_support::read_starts(log);
  // A single record also shows that the lookup starts which once and goes no further.
  ASSERT_EQ(recorded.size(), 1u);
  EXPECT_EQ(recorded[0].args, Args{"spd-say"});
  EXPECT_EQ(recorded[0].streams, (std::array<std::string, 3>{testing_support::stream_target(0),
                                                             "/dev/null", "/dev/null"}));
}

}  // namespace
}  // namespace tovel::speech
