// A second process for the lock tests: it takes the device lock the same way
// the applications do.
//
//   signin_lock_tool increment DIR COUNTER N   N times: lock, counter += 1, unlock
//   signin_lock_tool hold DIR                  lock, print "held", keep it until
//                                              standard input closes
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <string_view>

#include <tovel/signin/device_lock.h>

namespace {

using tovel::signin::acquire_device_lock;

int increment(const char* dir, const char* counter_path, int times) {
  for (int i = 0; i < times; ++i) {
    auto lock = acquire_device_lock(dir, std::chrono::seconds(60));
    if (!lock) {
      std::fprintf(stderr, "increment: lock not taken: %s\n", lock.error().detail.c_str());
      return 1;
    }
    long value = 0;
    {
      std::ifstream in(counter_path);
      in >> value;
    }
    std::ofstream out(counter_path, std::ios::trunc);
    out << value + 1 << '\n';
  }
  return 0;
}

int hold(const char* dir) {
  auto lock = acquire_device_lock(dir, std::chrono::seconds(10));
  if (!lock) {
    std::fprintf(stderr, "hold: lock not taken: %s\n", lock.error().detail.c_str());
    return 1;
  }
  std::printf("held\n");
  std::fflush(stdout);
  char byte;
  while (::read(STDIN_FILENO, &byte, 1) > 0) {
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string_view mode = argc > 1 ? argv[1] : "";
  if (mode == "increment" && argc == 5) return increment(argv[2], argv[3], std::atoi(argv[4]));
  if (mode == "hold" && argc == 3) return hold(argv[2]);
  std::fprintf(stderr, "usage: signin_lock_tool increment DIR COUNTER N | hold DIR\n");
  return 2;
}
