// The update commands as the router runs them: each reads its arguments, calls the update
// library and answers the call before it returns. Main thread.
#pragma once

#include <tovel/framework/invoke_fwd.h>

namespace tovel {

void tovel_update_begin(framework::Invoke call);
void tovel_update_chunk(framework::Invoke call);
void tovel_update_install(framework::Invoke call);

}  // namespace tovel
