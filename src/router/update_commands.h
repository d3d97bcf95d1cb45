// The update commands' bodies: they run on the main thread and answer the call before they
// return.
#pragma once

#include <tovel/framework/invoke.h>

namespace tovel {

void tovel_update_begin(framework::Invoke call);
void tovel_update_chunk(framework::Invoke call);
void tovel_update_install(framework::Invoke call);

}  // namespace tovel
