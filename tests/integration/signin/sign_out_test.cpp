// Sign-out everywhere with every real part: a gnome-keyring on a private bus,
// the test site's sign-in API over HTTPS in the test namespace, the device
// directory under the keyring's fresh XDG_RUNTIME_DIR, and a second process
// holding the lock. The case without a Secret Service runs in a process of its
// own (see CMakeLists.txt).
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <sstream>

#include <tovel/signin/device_dir.h>
#include <tovel/signin/shared_record.h>
#include <tovel/signin/shared_signin.h>

#include "lock_holder.h"
#include "signin_api.h"
#include "test_files.h"

namespace tovel::signin {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using nlohmann::json;
using testing::read_text;

// Letters, digits and hyphens only, so the token stands unescaped in the JSON body that the tests
// compare as text.
constexpr char refresh_token[] = "shared-refresh-token-0123";

// The vault entry and the device directory outlive a single test, so SetUp clears both. gtest
// builds a new fixture object for each test and constructs its members before SetUp runs, which is
// why `signin` can already be used there.
class SignOutTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A failed assertion returns from SetUp before remove_all and keeps the test body from
    // running.
    ASSERT_NE(std::getenv("XDG_RUNTIME_DIR"), nullptr);
    // The entry is usually gone already through TearDown, so deleting a missing record has to
    // count as success.
    ASSERT_TRUE(vault_delete(signin.target));
    // With the error code overload a failed removal does not throw. The removal also clears a
    // device.lock left by a killed LockHolder child, which would make the next test busy.
    std::error_code ec;
    fs::remove_all(signin.directory, ec);
  }
  void TearDown() override { (void)vault_delete(signin.target); }

  void store_record() {
    const auto record = SharedRecord::create("user-1", refresh_token);
    ASSERT_TRUE(vault_store(signin.target, record->to_json()));
  }

  // The outer result tells whether the vault could be read, the inner one whether it holds an
  // entry; both are needed for true.
  [[nodiscard]] bool record_stored() {
    const auto text = vault_read(signin.target);
    return text && text->has_value();
  }

  [[nodiscard]] fs::path marker() const { return signin.directory / "signed-out-at"; }

  testing::SigninApi api;
  SharedSignin signin = make_shared_signin();
};

TEST_F(SignOutTest, WithoutARecordNothingIsSentButTheMarkerIsWritten) {
  const auto before = now_ms();
  const auto result = sign_out_everywhere(signin);
  const auto after = now_ms();
  ASSERT_TRUE(result);
  // The inner value tells whether a valid record was found, not whether the call succeeded or the
  // site agreed: it is false here and for invalid text, but true even after a 401 or a dropped
  // connection.
  EXPECT_FALSE(*result);
  EXPECT_TRUE(api.received().empty());
  const auto value = read_signed_out_at(signin.directory);
  EXPECT_GE(value, before);
  EXPECT_LE(value, after);
  EXPECT_EQ(read_text(marker()), std::to_string(value) + "\n");
  EXPECT_FALSE(fs::exists(signin.directory / "device.lock")) << "the lock was not released";
}

TEST_F(SignOutTest, InvalidStoredTextIsDeletedToo) {
  // Text that does not parse yields no refresh token, so there is nothing to send to the site, yet
  // the entry must still go.
  ASSERT_TRUE(vault_store(signin.target, "not a record"));
  const auto result = sign_out_everywhere(signin);
  ASSERT_TRUE(result);
  EXPECT_FALSE(*result);
  EXPECT_FALSE(record_stored());
  EXPECT_TRUE(api.received().empty());
}

TEST_F(SignOutTest, RecordIsRemovedWhateverTheSiteSays) {
  struct Row {
    const char* what;
    json reply;
  };
  const Row rows[] = {
      {"site answers", {{"status", 200}}},
      {"site refuses", {{"status", 401}}},
      {"site fails", {{"status", 500}}},
      {"site drops the connection", {{"behaviour", "drop"}}},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.what);
    store_record();
    // The size check below expects exactly one call, the one made for this row.
    api.reset();
    api.reply("/api/auth/logout", row.reply);
    const auto result = sign_out_everywhere(signin);
    ASSERT_TRUE(result);
    EXPECT_TRUE(*result);
    EXPECT_FALSE(record_stored());
    EXPECT_GT(read_signed_out_at(signin.directory), 0);
    const auto calls = api.received();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0]["path"], "/api/auth/logout");
    // Compared as raw text, so the key order and the absence of spaces are part of what is
    // checked.
    EXPECT_EQ(calls[0]["body"],
              std::string(R"({"everywhere":true,"refreshToken":")") + refresh_token + "\"}");
  }
}

TEST_F(SignOutTest, SiteThatNeverAnswersStillEndsInASignOut) {
  store_record();
  api.reply("/api/auth/logout", {{"behaviour", "stall_headers"}});
  // Returning at all is part of the test: the stalled request has to be given up before the call
  // can end.
  const auto result = sign_out_everywhere(signin);
  ASSERT_TRUE(result);
  EXPECT_TRUE(*result);
  EXPECT_FALSE(record_stored());
  EXPECT_GT(read_signed_out_at(signin.directory), 0);
}

TEST_F(SignOutTest, LockHeldElsewhereIsBusyAndTouchesNothing) {
  store_record();
  testing::LockHolder holder(signin.directory);
  // Blocks until the child reports the lock as taken; without this wait the sign-out could get the
  // lock first.
  ASSERT_TRUE(holder.held());
  const auto started = std::chrono::steady_clock::now();
  const auto result = sign_out_everywhere(signin);
  const auto waited = std::chrono::steady_clock::now() - started;
  ASSERT_FALSE(result);
  EXPECT_EQ(result.error(), SigninFailure::busy);
  // The lower bound shows that the lock was waited for, the upper one leaves slack for a slow
  // machine.
  EXPECT_GE(waited, 3s);
  EXPECT_LT(waited, 8s);
  EXPECT_TRUE(record_stored());
  EXPECT_TRUE(api.received().empty());
  EXPECT_FALSE(fs::exists(marker()));
  EXPECT_TRUE(fs::exists(signin.directory / "device.lock")) << "the holder's lock was removed";
}

TEST_F(SignOutTest, MarkerAlwaysMovesForward) {
  struct Row {
    const char* what;
    std::string marker_text;
    std::optional<std::int64_t> expected;  // none: the current time
  };
  // The new marker is the larger of the current time and the old marker plus one. A marker 600,000
  // ms ahead therefore gives future + 1, while 1000 would give only 1001, far behind the clock, so
  // the clock wins.
  const std::int64_t future = now_ms() + 10 * 60 * 1000;
  const Row rows[] = {
      {"a time 10 minutes ahead", std::to_string(future) + "\n", future + 1},
      {"not a number", "yesterday\n", std::nullopt},
      {"empty", "", std::nullopt},
      {"an old time", "1000\n", std::nullopt},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.what);
    // SetUp removed the directory, and an ofstream does not create missing parents.
    fs::create_directories(signin.directory);
    std::ofstream(marker(), std::ios::trunc) << row.marker_text;
    const auto before = now_ms();
    // No record is stored, so the inner value is false; the assertion looks only at whether the
    // call succeeded.
    ASSERT_TRUE(sign_out_everywhere(signin));
    const auto after = now_ms();
    const auto value = read_signed_out_at(signin.directory);
    if (row.expected) {
      EXPECT_EQ(value, *row.expected);
    } else {
      EXPECT_GE(value, before);
      EXPECT_LE(value, after);
    }
  }
}

// Run with a session bus on which no Secret Service answers.
TEST(SignOutWithoutStore, FailsAsNoVaultAndWritesNoMarker) {
  // The fixture cannot be used here, because its SetUp requires vault_delete to succeed.
  auto signin = make_shared_signin();
  const auto result = sign_out_everywhere(signin);
  ASSERT_FALSE(result);
  EXPECT_EQ(result.error(), SigninFailure::no_vault);
  EXPECT_FALSE(fs::exists(signin.directory / "signed-out-at"));
  EXPECT_FALSE(fs::exists(signin.directory / "device.lock")) << "the lock was not released";
}

}  // namespace
}  // namespace tovel::signin
