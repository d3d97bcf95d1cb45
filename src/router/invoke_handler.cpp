#include "tovel/router/invoke_handler.h"

#include <tovel/framework/invoke.h>
#include <tovel/framework/runtime.h>
#include <tovel/router/command_table.h>

namespace tovel {

bool invoke_handler(framework::Invoke&& call) {
  const CommandEntry* entry = find_command(call.command);
  if (entry == nullptr || entry->body == nullptr) return false;
  if (entry->runs == Runs::sync) {
    entry->body(std::move(call));
    return true;
  }
  // The task owns the call unread; it reads the arguments and answers by itself.
  framework::spawn_task(
      [body = entry->body, call = std::move(call)]() mutable { body(std::move(call)); });
  return true;
}

}  // namespace tovel
