// The check of the fuzz targets: a broken property aborts, so that libFuzzer keeps the input as
// a crash, and the message names the property and where it is checked.
#pragma once

#include <cstdio>
#include <cstdlib>

namespace tovel::fuzz {

inline void require(bool holds, const char* property, const char* file, int line) {
  if (holds) return;
  std::fprintf(stderr, "%s:%d: property broken: %s\n", file, line, property);
  std::abort();
}

}  // namespace tovel::fuzz

#define FUZZ_REQUIRE(property) ::tovel::fuzz::require((property), #property, __FILE__, __LINE__)
