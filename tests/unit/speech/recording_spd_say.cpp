// A stand-in for `spd-say` in the speech tests: appends one record per start to
// the file named by TOVEL_SPD_LOG and exits with 0. A record holds where the
// standard streams 0, 1 and 2 point and then every argument, each field written
// as "<length>:<bytes>", so any byte survives. One write per record, with
// O_APPEND, so records of overlapping starts never interleave.
#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

namespace {

std::string stream_target(int fd) {
  char buffer[4096];
  const std::string link = "/proc/self/fd/" + std::to_string(fd);
  const ssize_t n = ::readlink(link.c_str(), buffer, sizeof buffer);
  return n < 0 ? std::string("closed") : std::string(buffer, static_cast<std::size_t>(n));
}

void field(std::string& record, const std::string& value) {
  record += std::to_string(value.size());
  record += ':';
  record += value;
}

}  // namespace

int main(int argc, char** argv) {
  const char* log = std::getenv("TOVEL_SPD_LOG");
  if (log == nullptr) return 3;
  std::string record = std::to_string(argc - 1 + 3) + ";";
  for (int fd = 0; fd < 3; ++fd) field(record, stream_target(fd));
  for (int i = 1; i < argc; ++i) field(record, argv[i]);
  const int out = ::open(log, O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0600);
  if (out < 0) return 4;
  const bool written =
      ::write(out, record.data(), record.size()) == static_cast<ssize_t>(record.size());
  ::close(out);
  return written ? 0 : 5;
}
