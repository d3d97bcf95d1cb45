#pragma once

#include <sys/stat.h>

#include <expected>
#include <optional>
#include <string>

#include "unique_fd.h"
#include "update_folder_access.h"

namespace tovel::update {

// What tovel_update_begin checked, kept open from begin to install: the update folder and the
// receiving file. The folder's path may lie in a temporary directory that others can write, so
// after the check nothing is looked up by that path again but to confirm that it still leads
// here; the names are opened relative to the kept folder, never through a symbolic link.
struct DownloadFiles {
  UniqueFd folder;   // the checked update folder
  std::string name;  // the file's name in it
  UniqueFd file;     // the file begin created (O_PATH: it reads, writes and runs nothing)
  dev_t device = 0;
  ino_t inode = 0;
};

// Creates the file `name` in the checked folder, or empties it. Failures: the system error's
// text, or "unsafe update folder" when the name does not stay the file just created.
[[nodiscard]] std::expected<DownloadFiles, std::string> create_download_file(UpdateFolder folder,
                                                                             std::string name);

// The file opened for appending, relative to the kept folder; errno when it cannot be opened or
// is not the file begin created any more (ENOENT: the download's file is gone from its name).
[[nodiscard]] std::expected<UniqueFd, int> open_for_append(const DownloadFiles& files);

// The file's details when both its name in the kept folder and `path` still lead to the file
// begin created; none otherwise.
[[nodiscard]] std::optional<struct stat> checked_file(const DownloadFiles& files,
                                                      const std::string& path);

}  // namespace tovel::update
