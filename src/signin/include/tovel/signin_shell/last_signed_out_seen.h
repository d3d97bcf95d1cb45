#pragma once

#include <atomic>
#include <cstdint>

namespace tovel::signin_shell {

// The newest sign-out marker value (milliseconds since the epoch) that this process has already
// acted on or caused itself. The start-up hand-off, forget-here and the signed-out check share
// it across the main thread, the blocking pool and the watcher thread, so it is only ever loaded
// and exchanged atomically. It starts at 0, which no real marker reaches.
extern std::atomic<std::int64_t> last_signed_out_seen;

}  // namespace tovel::signin_shell
