// Cost of the device lock beside an flock(2) lock on the same directory:
// one process taking and giving up the lock with nobody else about, and 16
// processes competing for it. The goal is an uncontended device lock at most
// twice as costly as the flock one.
#include <fcntl.h>
#include <stdlib.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <tovel/signin/device_lock.h>

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using tovel::signin::acquire_device_lock;

constexpr int contenders = 16;

// One acquire and release; false when the lock could not be taken.
using LockRound = std::function<bool()>;

LockRound device_lock_round(const fs::path& dir) {
  return [dir] {
    auto lock = acquire_device_lock(dir, std::chrono::seconds(30));
    return lock.has_value();
  };
}

// The reference: a lock file opened, locked, unlocked and closed each round.
LockRound flock_round(const fs::path& dir) {
  const std::string path = (dir / "flock.lock").string();
  return [path] {
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
    if (fd < 0) return false;
    const bool locked = ::flock(fd, LOCK_EX) == 0;
    if (locked) ::flock(fd, LOCK_UN);
    ::close(fd);
    return locked;
  };
}

// What any lock built on creating and removing a file costs at the least: the
// bare system calls, with no checks around them.
LockRound file_floor_round(const fs::path& dir) {
  const std::string path = (dir / "floor.lock").string();
  return [path] {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0) return false;
    const bool written = ::write(fd, "12345\n", 6) == 6;
    ::close(fd);
    return ::unlink(path.c_str()) == 0 && written;
  };
}

// Median nanoseconds per round over several batches.
double uncontended_ns(const LockRound& round) {
  constexpr int batches = 9;
  constexpr int rounds = 20000;
  for (int i = 0; i < 1000; ++i) round();  // warm the caches and the dentries
  std::vector<double> per_round;
  for (int b = 0; b < batches; ++b) {
    const auto start = Clock::now();
    for (int i = 0; i < rounds; ++i) {
      if (!round()) {
        std::fprintf(stderr, "lock failed\n");
        std::exit(1);
      }
    }
    const std::chrono::duration<double, std::nano> took = Clock::now() - start;
    per_round.push_back(took.count() / rounds);
  }
  std::sort(per_round.begin(), per_round.end());
  return per_round[batches / 2];
}

// Acquisitions per second of all contenders together over `seconds`.
double contended_per_second(const LockRound& round, double seconds) {
  int start_pipe[2];
  if (::pipe(start_pipe) != 0) std::exit(1);
  std::vector<std::pair<pid_t, int>> children;
  for (int i = 0; i < contenders; ++i) {
    int result_pipe[2];
    if (::pipe(result_pipe) != 0) std::exit(1);
    const pid_t pid = ::fork();
    if (pid == 0) {
      ::close(start_pipe[1]);
      char go;
      if (::read(start_pipe[0], &go, 1) != 0) _exit(1);  // released when the parent closes it
      long count = 0;
      const auto end = Clock::now() + std::chrono::duration<double>(seconds);
      while (Clock::now() < end) {
        if (round()) ++count;
      }
      if (::write(result_pipe[1], &count, sizeof count) != sizeof count) _exit(1);
      _exit(0);
    }
    ::close(result_pipe[1]);
    children.emplace_back(pid, result_pipe[0]);
  }
  ::close(start_pipe[0]);
  const auto start = Clock::now();
  ::close(start_pipe[1]);
  long total = 0;
  for (auto [pid, fd] : children) {
    long count = 0;
    if (::read(fd, &count, sizeof count) == sizeof count) total += count;
    ::close(fd);
    ::waitpid(pid, nullptr, 0);
  }
  const std::chrono::duration<double> took = Clock::now() - start;
  return static_cast<double>(total) / took.count();
}

}  // namespace

int main(int argc, char** argv) {
  const double seconds = argc > 1 ? std::atof(argv[1]) : 3.0;
  std::string pattern = (fs::temp_directory_path() / "tovel-bench-lock-XXXXXX").string();
  if (::mkdtemp(pattern.data()) == nullptr) return 1;
  const fs::path dir = pattern;

  const auto device = device_lock_round(dir);
  const auto reference = flock_round(dir);
  const double device_ns = uncontended_ns(device);
  const double flock_ns = uncontended_ns(reference);
  const double floor_ns = uncontended_ns(file_floor_round(dir));
  const double device_rate = contended_per_second(device, seconds);
  const double flock_rate = contended_per_second(reference, seconds);
  fs::remove_all(dir);

  std::printf("lock directory: %s\n", dir.c_str());
  std::printf("%-12s %24s %34s\n", "lock", "uncontended ns/round", "16 processes, acquisitions/s");
  std::printf("%-12s %24.0f %34.0f\n", "device lock", device_ns, device_rate);
  std::printf("%-12s %24.0f %34.0f\n", "flock(2)", flock_ns, flock_rate);
  std::printf("%-12s %24.0f %34s\n", "file floor", floor_ns, "-");
  std::printf("(file floor: create, write the pid, close and unlink a file, nothing else)\n");
  const double ratio = device_ns / flock_ns;
  std::printf("uncontended ratio device/flock: %.2f (goal <= 2.00: %s)\n", ratio,
              ratio <= 2.0 ? "met" : "missed");
  return 0;
}
