#pragma once

#include <expected>
#include <string>

#include "unique_fd.h"

namespace tovel::update {

struct UpdateFolder {
  std::string path;
  UniqueFd fd;  // the folder itself, opened without following a symbolic link
};

// Creates the update folder (mode 0700; missing parents as usual) when needed and
// opens it. An existing folder is used only when it is a real directory, not a
// symbolic link, owned by this process's user and writable by nobody else:
// otherwise another user could read, swap or plant the installer we are about to
// run. Refusal: "unsafe update folder"; other failures: the system error's text.
[[nodiscard]] std::expected<UpdateFolder, std::string> open_update_folder();

}  // namespace tovel::update
