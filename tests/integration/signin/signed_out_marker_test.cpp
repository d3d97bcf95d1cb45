/*
 * Checks the file that records the time of the last sign-out, by writing it with
 * write_signed_out_at, reading it with read_signed_out_at and looking at the raw directory in
 * between. Each test gets its own temporary directory. A reading of 0 stands for no usable marker,
 * whether it is missing, a link, not a regular file or in another user's directory. The last test
 * runs a reader thread against a stream of rewrites.
 */
#include "device/signed_out_marker.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <fstream>
#include <sstream>
#include <thread>

#include <tovel/signin/device_dir.h>

#include "test_files.h"

namespace tovel::signin {
namespace {

namespace fs = std::filesystem;
using testing::read_text;
using testing::TempDir;

class MarkerTest : public ::testing::Test {
 protected:
  TempDir temp;
  // Initialised from `temp`, so it has to be declared after it.
  fs::path dir = temp.path();
  fs::path marker = dir / "signed-out-at";
};

TEST_F(MarkerTest, WrittenAsDecimalAndLineFeedWithNothingLeftBehind) {
  EXPECT_EQ(read_signed_out_at(dir), 0) << "no marker yet";
  ASSERT_TRUE(device::write_signed_out_at(dir, 1'700'000'000'123));
  EXPECT_EQ(read_text(marker), "1700000000123\n");
  EXPECT_EQ(read_signed_out_at(dir), 1'700'000'000'123);
  ASSERT_TRUE(device::write_signed_out_at(dir, -5));
  EXPECT_EQ(read_text(marker), "-5\n");
  EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 1)
      << "the temporary file must be renamed, not left";
}

TEST_F(MarkerTest, ReplacesAPlantedLinkInsteadOfWritingThroughIt) {
  const fs::path victim = temp.path() / "victim";
  std::ofstream(victim) << "precious\n";
  fs::create_symlink(victim, marker);
  EXPECT_EQ(read_signed_out_at(dir), 0) << "a link is not read as the marker";
  ASSERT_TRUE(device::write_signed_out_at(dir, 42));
  EXPECT_EQ(read_text(victim), "precious\n");
  // A rename replaces the link itself and leaves its target alone.
  EXPECT_FALSE(fs::is_symlink(marker));
  EXPECT_EQ(read_signed_out_at(dir), 42);
}

TEST_F(MarkerTest, IgnoredInAForeignDirectory) {
  ASSERT_EQ(::geteuid(), 0u) << "this test needs root to give a directory to another user";
  std::ofstream(marker) << "77\n";
  // Root can still read and write here, so the refusals below must come from a check of the owner,
  // not from file permissions.
  ASSERT_EQ(::chown(dir.c_str(), 65534, 65534), 0);
  EXPECT_EQ(read_signed_out_at(dir), 0) << "another user's marker could sign this app out at will";
  EXPECT_FALSE(device::write_signed_out_at(dir, 78));
  EXPECT_EQ(read_text(marker), "77\n");
}

TEST_F(MarkerTest, NotAFileReadsAsZero) {
  fs::create_directory(marker);
  EXPECT_EQ(read_signed_out_at(dir), 0);
  fs::remove(marker);
  // A plain blocking open of a FIFO for reading waits for a writer, and none exists here.
  ASSERT_EQ(::mkfifo(marker.c_str(), 0600), 0);
  EXPECT_EQ(read_signed_out_at(dir), 0) << "a FIFO must not stall the reader";
}

// A rewrite in place (truncate, then write) lets a reader see an empty or cut
// marker; the rename makes every reading a whole value.
TEST_F(MarkerTest, AReaderNeverSeesAPartialMarker) {
  // Written before the reader starts, so that a missing marker, read as 0, is not counted as bad.
  ASSERT_TRUE(device::write_signed_out_at(dir, 1'000'000'000'000));
  std::atomic<bool> done = false;
  std::atomic<int> bad_readings = 0;
  std::thread reader([&] {
    std::int64_t last = 0;
    while (!done) {
      const auto value = read_signed_out_at(dir);
      // The values only rise and all have 13 digits, so a cut one falls below the floor:
      // 1000000000123 without its last digit reads as 100000000012.
      if (value < last || value < 1'000'000'000'000) ++bad_readings;
      last = value;
    }
  });
  for (std::int64_t value = 1'000'000'000'001; value < 1'000'000'002'000; ++value) {
    ASSERT_TRUE(device::write_signed_out_at(dir, value));
  }
  // The reader loops until this is set, so it must come before the join.
  done = true;
  reader.join();
  EXPECT_EQ(bad_readings, 0);
}

}  // namespace
}  // namespace tovel::signin
