#pragma once

#include <string>

namespace tovel::update {

// The system temporary directory: TMPDIR when it is set and not empty, else
// "/tmp". An empty TMPDIR would otherwise put the update folder below whatever
// the working directory happens to be.
[[nodiscard]] std::string temp_dir();

// temp_dir() joined with "tovel-update".
[[nodiscard]] std::string update_folder_path();

}  // namespace tovel::update
