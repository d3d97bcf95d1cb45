#include "tovel/update/update_folder.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include <tovel/process/system_error.h>
#include <tovel/update/update_texts.h>

#include "update_folder_access.h"

namespace tovel::update {
namespace {

constexpr const char* folder_name = "tovel-update";

std::unexpected<std::string> system_failure(int code) {
  return std::unexpected(process::system_error_text(code));
}

// mkdir -p for the folder's parents, each created with 0777 less the umask.
int create_parents(const std::string& path) {
  for (std::size_t at = path.find('/', 1); at != std::string::npos; at = path.find('/', at + 1)) {
    const std::string prefix = path.substr(0, at);
    if (::mkdir(prefix.c_str(), 0777) != 0 && errno != EEXIST) return errno;
  }
  if (::mkdir(path.c_str(), 0777) != 0 && errno != EEXIST) return errno;
  return 0;
}

}  // namespace

std::string temp_dir() {
  const char* tmpdir = std::getenv("TMPDIR");
  if (tmpdir != nullptr && *tmpdir != '\0') return tmpdir;
  return "/tmp";
}

std::string update_folder_path() {
  std::string path = temp_dir();
  if (!path.ends_with('/')) path += '/';
  path += folder_name;
  return path;
}

std::expected<UpdateFolder, std::string> open_update_folder() {
  std::string parent = temp_dir();
  while (parent.size() > 1 && parent.ends_with('/')) parent.pop_back();
  if (int e = create_parents(parent)) return system_failure(e);

  std::string path = update_folder_path();
  if (::mkdir(path.c_str(), 0700) != 0 && errno != EEXIST) return system_failure(errno);

  const int fd = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) {
    // ELOOP: a symbolic link; ENOTDIR: something else that is not a directory.
    if (errno == ELOOP || errno == ENOTDIR) {
      return std::unexpected(std::string(texts::unsafe_update_folder));
    }
    return system_failure(errno);
  }
  UpdateFolder folder{std::move(path), UniqueFd(fd)};

  // Checked on the opened folder itself, so that nothing can be swapped in
  // between the check and the use.
  struct stat info {};
  if (::fstat(folder.fd.get(), &info) != 0) return system_failure(errno);
  if (!S_ISDIR(info.st_mode) || info.st_uid != ::geteuid() ||
      (info.st_mode & (S_IWGRP | S_IWOTH)) != 0) {
    return std::unexpected(std::string(texts::unsafe_update_folder));
  }
  return folder;
}

}  // namespace tovel::update
