#include "tovel/signin_shell/last_signed_out_seen.h"

namespace tovel::signin_shell {

std::atomic<std::int64_t> last_signed_out_seen{0};

}  // namespace tovel::signin_shell
