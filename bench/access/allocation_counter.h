#pragma once

#include <cstddef>

// How many times this program's replaced operator new has run so far, on any thread.
std::size_t allocations_so_far() noexcept;
