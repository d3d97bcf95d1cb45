#include "speech_test_support.h"

#include <dirent.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>

#include <gtest/gtest.h>

namespace tovel::speech::testing_support {
namespace {

std::string read_all(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// "<length>:<bytes>" at `at`; advances `at`.
std::string take_field(const std::string& data, std::size_t& at) {
  const auto colon = data.find(':', at);
  if (colon == std::string::npos) throw std::runtime_error("truncated record");
  const auto length = std::stoul(data.substr(at, colon - at));
  std::string value = data.substr(colon + 1, length);
  at = colon + 1 + length;
  return value;
}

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

std::vector<Start> read_starts(const std::string& log) {
  const std::string data = read_all(log);
  std::vector<Start> starts;
  std::size_t at = 0;
  while (at < data.size()) {
    const auto semicolon = data.find(';', at);
    if (semicolon == std::string::npos) throw std::runtime_error("truncated record");
    const auto fields = std::stoul(data.substr(at, semicolon - at));
    at = semicolon + 1;
    Start start;
    for (auto& stream : start.streams) stream = take_field(data, at);
    for (std::size_t i = 3; i < fields; ++i) start.args.push_back(take_field(data, at));
    starts.push_back(std::move(start));
  }
  return starts;
}

std::string stream_target(int fd) {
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

std::vector<Start> wait_for_starts(const std::string& log, std::size_t count,
                                   std::chrono::seconds limit) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  for (;;) {
    auto starts = read_starts(log);
    if (starts.size() >= count || std::chrono::steady_clock::now() > deadline) return starts;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
}

TempFolder::TempFolder() {
  std::string pattern = ::testing::TempDir() + "tovel-speech-XXXXXX";
  if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  path_ = pattern;
}

TempFolder::~TempFolder() {
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

ScopedEnv::ScopedEnv(const char* name, const std::string& value) : name_(name) {
  if (const char* old = std::getenv(name)) {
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

}  // namespace tovel::speech::testing_support
