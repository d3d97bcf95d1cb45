#include "device/device_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <system_error>

namespace tovel::signin::device {

UniqueFd& UniqueFd::operator=(UniqueFd&& other) noexcept {
  if (this != &other) {
    if (fd_ >= 0) ::close(fd_);
    fd_ = other.release();
  }
  return *this;
}

UniqueFd::~UniqueFd() {
  if (fd_ >= 0) ::close(fd_);
}

std::string os_error(std::string_view step, int error_number) {
  std::string text(step);
  text += ": ";
  text += std::strerror(error_number);
  return text;
}

namespace {

// The directory as written, split into the folder that holds it and its own entry there.
// Trailing slashes and "." components name the same entry ("a/link/", "a/link/." and "a/link"
// all name "link" in "a"), but a trailing slash makes the system follow a link, so the entry is
// opened by itself, relative to its folder. Links further up the path are followed as usual.
struct DirEntry {
  std::string folder;
  std::string name;  // empty: the directory is the folder itself ("/" or ".")
};

DirEntry split_dir_entry(std::string text) {
  for (;;) {
    while (text.size() > 1 && text.back() == '/') text.pop_back();
    if (text == ".") return {".", {}};
    if (!text.ends_with("/.")) break;
    text.pop_back();
  }
  if (text == "/") return {"/", {}};
  const auto slash = text.rfind('/');
  if (slash == std::string::npos) return {".", text};
  std::string folder = text.substr(0, slash);
  while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
  return {folder.empty() ? "/" : folder, text.substr(slash + 1)};
}

std::unexpected<DirFailure> step_failure(std::string_view step, int error_number) {
  return std::unexpected(DirFailure{error_number, os_error(step, error_number)});
}

}  // namespace

std::expected<DeviceDir, DirFailure> open_device_dir(const std::filesystem::path& dir) {
  if (dir.empty()) return step_failure("open device directory", ENOENT);
  const DirEntry entry = split_dir_entry(dir.native());
  UniqueFd folder(::open(entry.folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (!folder.valid()) return step_failure("open device directory", errno);
  UniqueFd fd(entry.name.empty() ? folder.release()
                                 : ::openat(folder.get(), entry.name.c_str(),
                                            O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
  if (!fd.valid()) {
    const int error_number = errno;
    if (error_number == ELOOP || error_number == ENOTDIR) {
      struct stat st {};
      if (::fstatat(folder.get(), entry.name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 &&
          S_ISLNK(st.st_mode)) {
        return std::unexpected(DirFailure{0, "device directory is a symbolic link"});
      }
    }
    return step_failure("open device directory", error_number);
  }
  // Judged on what was opened, so nothing can be swapped in between the check and the use.
  struct stat st {};
  if (::fstat(fd.get(), &st) != 0) return step_failure("stat device directory", errno);
  if (!S_ISDIR(st.st_mode)) {
    return std::unexpected(DirFailure{0, "device directory is not a directory"});
  }
  if (st.st_uid != ::geteuid()) {
    return std::unexpected(DirFailure{0, "device directory belongs to another user"});
  }
  return DeviceDir{std::move(fd), static_cast<unsigned>(st.st_mode & 07777)};
}

std::expected<void, std::string> make_device_dir(const std::filesystem::path& dir) {
  std::error_code ec;
  std::filesystem::create_directories(dir, ec);
  if (ec) return std::unexpected("create device directory: " + ec.message());
  return {};
}

}  // namespace tovel::signin::device
