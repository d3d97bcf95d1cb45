// The program's start-up, from the command line to the running event loop.
#pragma once

namespace tovel {

// Returns the process's exit code.
[[nodiscard]] int app_main(int argc, char** argv);

}  // namespace tovel
