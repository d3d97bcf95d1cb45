/*
 * Creates the download's file and later confirms that its name still leads to that same file.
 * create_download_file records the device and inode numbers; open_for_append and checked_file
 * compare against them at each use, since a name can be pointed elsewhere between calls.
 */
#include "download_files.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

#include <tovel/process/system_error.h>
#include <tovel/update/update_texts.h>

namespace tovel::update {
namespace {

// Device and inode together identify a file, whatever its name. The descriptor kept in
// `files.file` holds the inode in use, so its number cannot pass to a new file meanwhile.
bool is_the_file(const DownloadFiles& files, const struct stat& info) {
  return S_ISREG(info.st_mode) && info.st_dev == files.device && info.st_ino == files.inode;
}

}  // namespace

std::expected<DownloadFiles, std::string> create_download_file(UpdateFolder folder,
                                                               std::string name) {
  UniqueFd created(::openat(folder.fd.get(), name.c_str(),
                            O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0666));
  if (!created) return std::unexpected(process::system_error_text(errno));
  struct stat info {};
  // Taken from the open descriptor, not the name, so the numbers belong to the file just opened.
  if (::fstat(created.get(), &info) != 0) return std::unexpected(process::system_error_text(errno));

  DownloadFiles files{.folder = std::move(folder.fd),
                      .name = std::move(name),
                      .file = {},
                      .device = info.st_dev,
                      .inode = info.st_ino};
  // The writing descriptor cannot stay: a file open for writing cannot be started.
  files.file.reset(
      ::openat(files.folder.get(), files.name.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC));
  struct stat kept {};
  if (!files.file || ::fstat(files.file.get(), &kept) != 0) {
    return std::unexpected(process::system_error_text(errno));
  }
  // The second open went by name again, so it may have reached a different file from the first.
  if (!is_the_file(files, kept)) return std::unexpected(std::string(texts::unsafe_update_folder));
  return files;
}

std::expected<UniqueFd, int> open_for_append(const DownloadFiles& files) {
  // O_NONBLOCK: a FIFO planted under the name must not hold up the event loop.
  UniqueFd file(::openat(files.folder.get(), files.name.c_str(),
                         O_WRONLY | O_APPEND | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
  if (!file) return std::unexpected(errno);
  struct stat info {};
  if (::fstat(file.get(), &info) != 0) return std::unexpected(errno);
  if (!is_the_file(files, info)) return std::unexpected(ENOENT);
  return file;
}

std::optional<struct stat> checked_file(const DownloadFiles& files, const std::string& path) {
  // Two lookups, because the kept folder may have been moved while `path` now leads into another
  // one. Neither follows a final symbolic link, so a link fails the regular-file test.
  struct stat in_folder {};
  struct stat by_path {};
  if (::fstatat(files.folder.get(), files.name.c_str(), &in_folder, AT_SYMLINK_NOFOLLOW) != 0 ||
      !is_the_file(files, in_folder) ||
      ::fstatat(AT_FDCWD, path.c_str(), &by_path, AT_SYMLINK_NOFOLLOW) != 0 ||
      !is_the_file(files, by_path)) {
    return std::nullopt;
  }
  return in_folder;
}

}  // namespace tovel::update
