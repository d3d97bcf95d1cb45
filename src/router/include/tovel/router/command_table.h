// The page's commands by name: how each runs and the body that answers it.
#pragma once

#include <span>
#include <string_view>

#include <tovel/framework/invoke_fwd.h>

namespace tovel {

enum class Runs {
  sync,   // on the main thread, inside the router, answered before it returns
  async,  // as a detached task on the runtime, which answers by itself
};

// A body reads its arguments, runs, and answers the call exactly once.
using CommandBody = void (*)(framework::Invoke call);

struct CommandEntry {
  std::string_view name;
  Runs runs;
  // Null while the command's body does not exist yet: the name is then not routed, and the page
  // gets the framework's not-found answer.
  CommandBody body;
};

// The seventeen commands, in the order of the page's interface documentation.
[[nodiscard]] std::span<const CommandEntry> command_table();

// The entry with exactly this name (byte for byte, case-sensitive), or nullptr.
[[nodiscard]] const CommandEntry* find_command(std::string_view name);

}  // namespace tovel
