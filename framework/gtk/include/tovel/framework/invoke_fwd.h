// The page call's type, declared only: for headers that name a call (in a command body's
// signature, in a handler) without reading one, and so need not see its payload's JSON.
#pragma once

namespace tovel::framework {

struct Invoke;

}  // namespace tovel::framework
