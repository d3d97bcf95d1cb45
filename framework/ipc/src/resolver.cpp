#include "tovel/framework/resolver.h"

#include <exception>

namespace tovel::framework {

void Resolver::drop() noexcept {
  if (auto sink = std::exchange(sink_, nullptr)) {
    try {
      sink(std::unexpected(std::string(unanswered_text)));
    } catch (...) {
      // Called from destructors; a sink that fails while the call is being dropped cannot be
      // reported to anyone, and unwinding further would end the process.
    }
  }
}

void resolve_invoke(Resolver resolver, InvokeResult result) {
  std::move(resolver).answer(std::move(result));
}

}  // namespace tovel::framework
