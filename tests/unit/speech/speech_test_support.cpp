/*
 * Turns the recording program's log back into a list of starts, either at once or by polling until
 * enough are there. A record is a field count and a semicolon, then that many length-prefixed
 * fields.
 */
#include "speech_test_support.h"

#include <stdexcept>
#include <thread>

namespace tovel::speech::testing_support {
namespace {

// "<length>:<bytes>" at `at`; advances `at`.
std::string take_field(const std::string& data, std::size_t& at) {
  // Only the first colon after the length matters, so colons inside the value do no harm. For
  // "2:-C" at 0 the colon is at 1, the value is "-C" and at moves to 4.
  const auto colon = data.find(':', at);
  if (colon == std::string::npos) throw std::runtime_error("truncated record");
  const auto length = std::stoul(data.substr(at, colon - at));
  std::string value = data.substr(colon + 1, length);
  at = colon + 1 + length;
  return value;
}

}  // namespace

std::vector<Start> read_starts(const std::string& log) {
  const std::string data = read_file(log);
  std::vector<Start> starts;
  std::size_t at = 0;
  while (at < data.size()) {
    const auto semicolon = data.find(';', at);
    if (semicolon == std::string::npos) throw std::runtime_error("truncated record");
    const auto fields = std::stoul(data.substr(at, semicolon - at));
    at = semicolon + 1;
    Start start;
    for (auto& stream : start.streams) stream = take_field(data, at);
    // The count includes the three streams: a start with only -C is written as "4;" and yields one
    // argument.
    for (std::size_t i = 3; i < fields; ++i) start.args.push_back(take_field(data, at));
    starts.push_back(std::move(start));
  }
  return starts;
}

std::vector<Start> wait_for_starts(const std::string& log, std::size_t count,
                                   std::chrono::seconds limit) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  for (;;) {
    auto starts = read_starts(log);
    // On a timeout the shorter list is returned without an error.
    if (starts.size() >= count || std::chrono::steady_clock::now() > deadline) return starts;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
}

}  // namespace tovel::speech::testing_support
