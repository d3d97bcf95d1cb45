/*
 * Gives tests a view of process state through Linux's /proc, reads files whole, and ties temporary
 * changes to object lifetimes. wait_for_no_children polls child_count, which adds up the child
 * lists of the process's threads, until none are left or the deadline passes. TempFolder and
 * ScopedEnv make their change in the constructor and undo it in the destructor.
 */
#include "test_support.h"

#include <dirent.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>

namespace tovel::testing_support {
namespace {

std::size_t child_count() {
  std::size_t children = 0;
  DIR* tasks = ::opendir("/proc/self/task");
  if (tasks == nullptr) return 0;
  while (const dirent* task = ::readdir(tasks)) {
    if (task->d_name[0] == '.') continue;
    std::ifstream in(std::string("/proc/self/task/") + task->d_name + "/children");
    std::string pid;
    while (in >> pid) ++children;
  }
  ::closedir(tasks);
  return children;
}

}  // namespace

std::string read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

std::string stream_target(int fd) {
  // readlink adds no terminating zero, so the string is built from the returned length; a longer
  // target is cut at 4096 bytes.
  char buffer[4096];
  const std::string link = "/proc/self/fd/" + std::to_string(fd);
  const ssize_t n = ::readlink(link.c_str(), buffer, sizeof buffer);
  return n < 0 ? std::string("closed") : std::string(buffer, static_cast<std::size_t>(n));
}

bool wait_for_no_children(std::chrono::seconds limit) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  while (child_count() > 0) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return true;
}

TempFolder::TempFolder() {
  std::string pattern = ::testing::TempDir() + "tovel-test-XXXXXX";
  // mkdtemp overwrites the six X characters in place, so pattern holds the real name afterwards.
  if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  path_ = pattern;
}

TempFolder::~TempFolder() {
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

ScopedEnv::ScopedEnv(const char* name, const std::string& value) : name_(name) {
  if (const char* old = std::getenv(name)) {
    // The flag tells an unset variable from one set to an empty string.
    had_value_ = true;
    old_value_ = old;
  }
  ::setenv(name, value.c_str(), 1);
}

ScopedEnv::~ScopedEnv() {
  if (had_value_) {
    ::setenv(name_.c_str(), old_value_.c_str(), 1);
  } else {
    ::unsetenv(name_.c_str());
  }
}

}  // namespace tovel::testing_support
