/*
 * Stores one signed 64-bit number as a line of decimal text in the device directory and reads it
 * back. Reading goes from read_signed_out_at through read_marker_file to parse_marker_text, and a
 * failure in either becomes 0, so a caller cannot tell a missing marker from one that holds 0.
 * Writing fills a temporary file beside the marker and renames it into place, and relies on the
 * caller holding the device lock.
 */
#include "device/signed_out_marker.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <string>

#include <tovel/signin/device_dir.h>

#include "device/device_files.h"
#include "text/text.h"

namespace tovel::signin::device {

namespace {

// A real marker holds at most 21 bytes; anything much larger is not a marker.
constexpr std::size_t marker_read_limit = 4096;

// One write may take only part of the data, so the loop goes on with the rest; a call interrupted
// by a signal is repeated.
bool write_all(int fd, std::string_view data) {
  while (!data.empty()) {
    const ssize_t n = ::write(fd, data.data(), data.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    data.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

std::optional<std::string> read_marker_file(const std::filesystem::path& dir) {
  auto device_dir = open_device_dir(dir);
  if (!device_dir) return std::nullopt;
  // O_NONBLOCK keeps a planted FIFO from stalling the reader; only regular
  // files are read.
  UniqueFd fd(::openat(device_dir->fd.get(), marker_file_name,
                       O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
  struct stat st {};
  if (!fd.valid() || ::fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode)) return std::nullopt;
  std::string content;
  char buffer[512];
  for (;;) {
    const ssize_t n = ::read(fd.get(), buffer, sizeof buffer);
    if (n < 0) {
      if (errno == EINTR) continue;
      return std::nullopt;
    }
    if (n == 0) return content;
    content.append(buffer, static_cast<std::size_t>(n));
    // Checked after each block of at most 512 bytes, so a huge file is given up with no more than
    // 4608 bytes in memory.
    if (content.size() > marker_read_limit) return std::nullopt;
  }
}

}  // namespace

std::optional<std::int64_t> parse_marker_text(std::string_view text) {
  if (!text::is_utf8(text)) return std::nullopt;
  text = text::trim_unicode_space(text);
  const bool plus = !text.empty() && text.front() == '+';
  if (plus) text.remove_prefix(1);
  // from_chars reads a minus sign itself, but only one sign may stand.
  if (text.empty() || (plus && text.front() == '-')) return std::nullopt;
  std::int64_t value = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  // from_chars stops at the first non-digit without an error, so the end is checked too: "12x" is
  // refused here, while " +5\n" has been cut to "5" and gives 5.
  if (ec != std::errc{} || end != text.data() + text.size()) return std::nullopt;
  return value;
}

std::int64_t next_signed_out_value(std::int64_t previous, std::int64_t now) {
  // With previous 500 and now 450 the result is 501, so a clock set back still moves the value
  // forward. The sum is unsigned because signed overflow is undefined.
  const auto after_previous = static_cast<std::int64_t>(static_cast<std::uint64_t>(previous) + 1u);
  return now > after_previous ? now : after_previous;
}

bool write_signed_out_at(const std::filesystem::path& dir, std::int64_t value) {
  auto device_dir = open_device_dir(dir);
  if (!device_dir) return false;
  // The writer holds the device lock, so one name per process cannot collide
  // with another writer; a leftover from a crashed run is replaced.
  const std::string temp_name =
      std::string(marker_file_name) + "." + std::to_string(::getpid()) + ".tmp";
  const int flags = O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC;
  UniqueFd fd(::openat(device_dir->fd.get(), temp_name.c_str(), flags, 0666));
  if (!fd.valid() && errno == EEXIST) {
    ::unlinkat(device_dir->fd.get(), temp_name.c_str(), 0);
    fd = UniqueFd(::openat(device_dir->fd.get(), temp_name.c_str(), flags, 0666));
  }
  if (!fd.valid()) return false;
  const std::string text = std::to_string(value) + "\n";
  // Flushed before the rename, so that the marker's name does not come to refer to text not yet
  // stored.
  const bool written = write_all(fd.get(), text) && ::fsync(fd.get()) == 0;
  // Closed by hand because close can report a late write error, which must prevent the rename.
  const bool closed = ::close(fd.release()) == 0;
  if (!written || !closed ||
      ::renameat(device_dir->fd.get(), temp_name.c_str(), device_dir->fd.get(), marker_file_name) !=
          0) {
    ::unlinkat(device_dir->fd.get(), temp_name.c_str(), 0);
    return false;
  }
  return true;
}

}  // namespace tovel::signin::device

namespace tovel::signin {

std::int64_t read_signed_out_at(const std::filesystem::path& dir) {
  const auto content = device::read_marker_file(dir);
  if (!content) return 0;
  return device::parse_marker_text(*content).value_or(0);
}

}  // namespace tovel::signin
