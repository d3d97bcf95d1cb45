// Counts heap allocations of the calling thread, for the matchers that must not allocate. The
// test binary replaces the global operator new to do so.
#pragma once

#include <cstddef>

namespace tovel::url::test {

std::size_t allocations_on_this_thread();

}  // namespace tovel::url::test
