/*
 * Runs real child processes to check how starting, waiting and failing are reported, and that
 * ended children are collected. It relies on sh and true being found by bare name, and puts the
 * files it needs in temporary folders.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <fstream>

#include <tovel/process/current_exe.h>
#include <tovel/process/spawn.h>
#include <tovel/process/system_error.h>

#include "test_support.h"

namespace tovel::process {
namespace {

using namespace std::chrono_literals;

// The descriptions are the C library's English wording and the numbers are Linux's errno values.
TEST(SystemErrorText, DescriptionThenOsErrorNumber) {
  EXPECT_EQ(system_error_text(EACCES), "Permission denied (os error 13)");
  EXPECT_EQ(system_error_text(ENOENT), "No such file or directory (os error 2)");
  EXPECT_EQ(SystemError{EINVAL}.display_text(), "Invalid argument (os error 22)");
}

TEST(RunAndWait, ReportsExitCodeAndSignal) {
  const auto exited = run_process_and_wait({"sh", {"-c", "exit 3"}, ChildOutput::null_device});
  ASSERT_TRUE(exited.has_value());
  EXPECT_TRUE(exited->exited);
  EXPECT_EQ(exited->code, 3);
  EXPECT_FALSE(exited->success());

  // $$ is the shell's own process id, so the shell kills itself. The code then holds the signal
  // number, and exited tells which of the two meanings applies.
  const auto killed = run_process_and_wait({"sh", {"-c", "kill -9 $$"}, ChildOutput::null_device});
  ASSERT_TRUE(killed.has_value());
  EXPECT_FALSE(killed->exited);
  EXPECT_EQ(killed->code, 9);
}

TEST(Spawn, StartFailuresAreSystemErrors) {
  const testing_support::TempFolder folder;
  const std::string not_executable = folder.path() + "/not-executable";
  std::ofstream(not_executable) << "#!/bin/sh\n";
  ::chmod(not_executable.c_str(), 0644);
  // A missing program gives ENOENT by bare name and by path alike. The last row's argument has a
  // NUL inside; as a C string it would reach the child cut to "a", so it is refused with EINVAL.
  const struct {
    Command command;
    int error;
  } cases[] = {
      {{"tovel-no-such-program", {}, ChildOutput::null_device}, ENOENT},
      {{"/nonexistent/tovel", {}, ChildOutput::null_device}, ENOENT},
      {{not_executable, {}, ChildOutput::null_device}, EACCES},
      {{"true", {std::string("a\0b", 3)}, ChildOutput::null_device}, EINVAL},
  };
  for (const auto& c : cases) {
    const auto started = spawn_process(c.command);
    ASSERT_FALSE(started.has_value()) << c.command.program;
    EXPECT_EQ(started.error().code, c.error) << c.command.program;
  }
}

// The caller checked an open file; whatever its path names by the time the child starts, the
// checked file is what runs, with the path as its argv[0], scripts included.
TEST(Spawn, AProgramGivenAsAnOpenFileIsThatFile) {
  const testing_support::TempFolder folder;
  const std::string path = folder.path() + "/installer";
  const std::string mark = folder.path() + "/mark";
  const auto script = [&](std::string_view who) {
    std::ofstream(path, std::ios::trunc)
        << "#!/bin/sh\necho \"" << who << " $*\" >> '" << mark << "'\n";
    ::chmod(path.c_str(), 0755);
  };
  script("checked");
  const int checked = ::open(path.c_str(), O_PATH | O_CLOEXEC);
  ASSERT_GE(checked, 0);
  // Unlinking removes the name but not the file the descriptor refers to. Without it, the next
  // script call would truncate and rewrite that same file, and the descriptor would run the new
  // text.
  ASSERT_EQ(::unlink(path.c_str()), 0);
  script("swapped");

  const auto ran =
      run_process_and_wait({path, {"/S", "a b"}, ChildOutput::null_device, /*program_fd=*/checked});
  ::close(checked);
  ASSERT_TRUE(ran.has_value()) << ran.error().display_text();
  EXPECT_TRUE(ran->success());
  // The script appends to the mark, so a run of the swapped file would show as well.
  EXPECT_EQ(testing_support::read_file(mark), "checked /S a b\n");
}

TEST(Spawn, FinishedChildrenAreCollected) {
  // Nothing here waits for these children; collecting them is left to the library.
  for (int i = 0; i < 5; ++i) ASSERT_TRUE(spawn_process({"true", {}, ChildOutput::null_device}));
  EXPECT_TRUE(testing_support::wait_for_no_children(10s)) << "ended children left as zombies";
}

TEST(CurrentExe, IsThisTestProgram) {
  const auto exe = current_exe_path();
  ASSERT_TRUE(exe.has_value());
  // Only the file name is compared, as the build folder varies; renaming the test program breaks
  // this.
  EXPECT_TRUE(exe->ends_with("/process_unit_tests"));
}

}  // namespace
}  // namespace tovel::process
