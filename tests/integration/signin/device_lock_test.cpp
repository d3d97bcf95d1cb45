#include "tovel/signin/device_lock.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "child_process.h"
#include "lock_holder.h"
#include "test_files.h"

namespace tovel::signin {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using testing::ChildProcess;
using testing::LockHolder;
using testing::read_text;
using testing::TempDir;
using testing::write_text;

// Gives a file (or a symbolic link itself) a modification time relative to now.
void set_age(const fs::path& path, std::chrono::seconds age) {
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  const timespec when{now.tv_sec - age.count(), now.tv_nsec};
  const timespec times[2] = {when, when};
  ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, AT_SYMLINK_NOFOLLOW), 0) << path;
}

mode_t mode_of(const fs::path& path) {
  struct stat st {};
  ::lstat(path.c_str(), &st);
  return st.st_mode & 07777;
}

// A 3 s attempt on a held lock ends busy, after the time-out and soon after it.
void expect_busy_for_the_whole_timeout(const fs::path& dir) {
  const auto started = std::chrono::steady_clock::now();
  auto lock = acquire_device_lock(dir, 3s);
  const auto waited = std::chrono::steady_clock::now() - started;
  ASSERT_FALSE(lock);
  EXPECT_EQ(lock.error().kind, LockFailureKind::busy);
  EXPECT_GE(waited, 3s);
  EXPECT_LT(waited, 8s) << "the wait should end soon after the time-out";
}

class DeviceLockTest : public ::testing::Test {
 protected:
  TempDir temp;
  fs::path dir = temp.path() / "tovel-signin-test";
  fs::path lock_file = dir / "device.lock";
};

TEST_F(DeviceLockTest, HeldWhileTheGuardLivesAndRemovedAfter) {
  fs::create_directories(dir);
  ::chmod(dir.c_str(), 0755);
  {
    auto lock = acquire_device_lock(dir, 3s);
    ASSERT_TRUE(lock) << lock.error().detail;
    EXPECT_TRUE(lock->armed());
    EXPECT_EQ(lock->path(), lock_file);
    EXPECT_EQ(read_text(lock_file), std::to_string(::getpid()) + "\n");
    EXPECT_EQ(mode_of(dir), 0700) << "an existing directory is made private";
  }
  EXPECT_FALSE(fs::exists(lock_file));
}

TEST_F(DeviceLockTest, TheSameDirectoryHoweverItIsWritten) {
  fs::create_directories(dir);
  const fs::path inside_a_link = temp.path() / "via";
  fs::create_directory_symlink(temp.path(), inside_a_link);
  for (const std::string& spelling :
       {dir.string() + "/", dir.string() + "/./", (inside_a_link / dir.filename()).string(),
        (dir / "sub" / "..").string()}) {
    SCOPED_TRACE(spelling);
    fs::create_directories(dir / "sub");
    auto lock = acquire_device_lock(spelling, 0s);
    ASSERT_TRUE(lock) << lock.error().detail;
    EXPECT_TRUE(fs::exists(lock_file)) << "a link further up the path is followed as usual";
  }
}

TEST_F(DeviceLockTest, MakesMissingParents) {
  const fs::path deep = temp.path() / "a" / "b" / "c";
  auto lock = acquire_device_lock(deep, 0s);
  ASSERT_TRUE(lock) << lock.error().detail;
  EXPECT_TRUE(fs::exists(deep / "device.lock"));
  EXPECT_EQ(mode_of(deep), 0700);
}

TEST_F(DeviceLockTest, NotReentrantAndBusyAfterTheTimeout) {
  auto first = acquire_device_lock(dir, 3s);
  ASSERT_TRUE(first);
  expect_busy_for_the_whole_timeout(dir);
  EXPECT_TRUE(fs::exists(lock_file)) << "a busy attempt leaves the holder's file alone";
}

TEST_F(DeviceLockTest, StaleRuleJudgesTheFileAgeAlone) {
  struct Row {
    const char* what;
    std::chrono::seconds age;
    bool taken;
  };
  const Row rows[] = {
      {"21 s old: abandoned, removed and taken at once", 21s, true},
      {"19 s old: still held", 19s, false},
      {"in the future: never stale", -600s, false},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.what);
    fs::create_directories(dir);
    write_text(lock_file, "999999\n");
    set_age(lock_file, row.age);
    {
      // A zero time-out shows "at once": a stale file is removed and retried
      // before the time-out is looked at.
      auto lock = acquire_device_lock(dir, 0s);
      ASSERT_EQ(lock.has_value(), row.taken);
      if (lock) {
        EXPECT_EQ(read_text(lock_file), std::to_string(::getpid()) + "\n");
      } else {
        EXPECT_EQ(lock.error().kind, LockFailureKind::busy);
        EXPECT_EQ(read_text(lock_file), "999999\n");
      }
    }
    fs::remove(lock_file);
  }
}

TEST_F(DeviceLockTest, ReleaseLeavesASuccessorsFileAlone) {
  auto first = acquire_device_lock(dir, 0s);
  ASSERT_TRUE(first);
  // The first holder keeps the lock past the stale age, and a second process
  // takes it over.
  set_age(lock_file, 25s);
  auto second = acquire_device_lock(dir, 0s);
  ASSERT_TRUE(second) << "the stale file should have been taken over";
  first->release();
  EXPECT_TRUE(fs::exists(lock_file)) << "the first holder removed the second holder's lock";
  auto third = acquire_device_lock(dir, 0s);
  EXPECT_FALSE(third) << "the lock must still be held by the second holder";
  second->release();
  EXPECT_FALSE(fs::exists(lock_file));
}

// Seconds since the file's last modification, by the wall clock as the stale rule reads it.
double age_of(const fs::path& path) {
  struct stat st {};
  timespec now{};
  if (::stat(path.c_str(), &st) != 0 || clock_gettime(CLOCK_REALTIME, &now) != 0) return -1;
  return static_cast<double>(now.tv_sec - st.st_mtim.tv_sec) +
         static_cast<double>(now.tv_nsec - st.st_mtim.tv_nsec) / 1e9;
}

// A holder whose work outlasts the 20 s stale rule (slow HTTPS calls) must not lose the lock
// while it lives: its file is kept fresh, so another process never sees it as abandoned.
TEST_F(DeviceLockTest, AHolderKeepsItsFileFresh) {
  LockHolder holder(dir);
  ASSERT_TRUE(holder.held());
  // As if the holder had been at work for 10 s without a sign of life: the file must be
  // brought up to date before it would turn stale, 10 s from now.
  set_age(lock_file, 10s);
  const auto deadline = std::chrono::steady_clock::now() + 10s;
  while (age_of(lock_file) > 2.0 && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(20ms);  // polls the file until the bound
  }
  EXPECT_LT(age_of(lock_file), 2.0) << "the holder's file was not refreshed in time";
  auto second = acquire_device_lock(dir, 0s);
  EXPECT_FALSE(second) << "a live holder's lock was taken";

  EXPECT_EQ(holder.release(), 0);
  EXPECT_FALSE(fs::exists(lock_file));
}

TEST_F(DeviceLockTest, MovedGuardReleasesOnce) {
  auto lock = acquire_device_lock(dir, 0s);
  ASSERT_TRUE(lock);
  DeviceLock moved = std::move(*lock);
  EXPECT_FALSE(lock->armed());
  lock = std::unexpected(LockFailure{});
  EXPECT_TRUE(fs::exists(lock_file)) << "the moved-from guard released the lock";
  moved.release();
  EXPECT_FALSE(fs::exists(lock_file));
}

// The directory may lie in the shared temporary directory, where another user
// can make it first or plant a link to somewhere else.
TEST_F(DeviceLockTest, RefusesAnUnsafeDirectory) {
  ASSERT_EQ(::geteuid(), 0u) << "this test needs root to give a directory to another user";
  const fs::path elsewhere = temp.path() / "elsewhere";
  fs::create_directories(elsewhere);
  const mode_t elsewhere_mode = mode_of(elsewhere);
  fs::create_directory_symlink(elsewhere, dir);
  // However the link is written: a trailing slash or "." makes the system follow it.
  for (const char* spelling : {"", "/", "//", "/.", "/./", "/./."}) {
    SCOPED_TRACE(std::string("the link written as dir") + spelling);
    auto linked = acquire_device_lock(dir.string() + spelling, 0s);
    ASSERT_FALSE(linked);
    EXPECT_EQ(linked.error().kind, LockFailureKind::error);
    EXPECT_EQ(linked.error().detail, "device directory is a symbolic link");
    EXPECT_FALSE(fs::exists(elsewhere / "device.lock"));
    EXPECT_EQ(mode_of(elsewhere), elsewhere_mode) << "the link's target was changed";
  }

  fs::remove(dir);
  fs::create_directories(dir);
  ASSERT_EQ(::chown(dir.c_str(), 65534, 65534), 0);
  ::chmod(dir.c_str(), 0777);
  auto foreign = acquire_device_lock(dir, 0s);
  ASSERT_FALSE(foreign);
  EXPECT_EQ(foreign.error().kind, LockFailureKind::error);
  EXPECT_FALSE(fs::exists(lock_file));
  EXPECT_EQ(mode_of(dir), 0777) << "a foreign directory must not be touched";
}

TEST_F(DeviceLockTest, DoesNotFollowALinkPlantedAsTheLockFile) {
  fs::create_directories(dir);
  const fs::path victim = temp.path() / "victim";
  write_text(victim, "precious\n");
  fs::create_symlink(victim, lock_file);

  auto fresh = acquire_device_lock(dir, 0s);
  ASSERT_FALSE(fresh) << "a fresh link counts as a held lock";
  EXPECT_EQ(read_text(victim), "precious\n");

  set_age(lock_file, 30s);
  auto stale = acquire_device_lock(dir, 0s);
  ASSERT_TRUE(stale) << "an old link is removed like a stale file";
  EXPECT_FALSE(fs::is_symlink(lock_file));
  EXPECT_EQ(read_text(victim), "precious\n");
}

TEST_F(DeviceLockTest, ErrorWhenTheDirectoryCannotBeMade) {
  write_text(temp.path() / "file", "");
  auto lock = acquire_device_lock(temp.path() / "file" / "sub", 0s);
  ASSERT_FALSE(lock);
  EXPECT_EQ(lock.error().kind, LockFailureKind::error);
  EXPECT_FALSE(lock.error().detail.empty());
}

TEST_F(DeviceLockTest, NoLostUpdateAcrossSixteenProcesses) {
  constexpr int processes = 16;
  constexpr int rounds = 40;
  const fs::path counter = temp.path() / "counter";
  write_text(counter, "0\n");
  std::vector<std::unique_ptr<ChildProcess>> children;
  for (int i = 0; i < processes; ++i) {
    children.push_back(std::make_unique<ChildProcess>(std::vector<std::string>{
        SIGNIN_LOCK_TOOL, "increment", dir.string(), counter.string(), std::to_string(rounds)}));
    ASSERT_TRUE(children.back()->started());
  }
  for (auto& child : children) EXPECT_EQ(child->wait(), 0);
  EXPECT_EQ(read_text(counter), std::to_string(processes * rounds) + "\n");
  EXPECT_FALSE(fs::exists(lock_file));
}

TEST_F(DeviceLockTest, BusyWhileAnotherProcessHoldsIt) {
  LockHolder holder(dir);
  ASSERT_TRUE(holder.held());
  expect_busy_for_the_whole_timeout(dir);

  EXPECT_EQ(holder.release(), 0);
  auto after = acquire_device_lock(dir, 3s);
  EXPECT_TRUE(after) << "the holder's release frees the lock";
}

}  // namespace
}  // namespace tovel::signin
