// The one-shot way back to the promise that the page's invoke() returned.
#pragma once

#include <functional>
#include <string_view>
#include <utility>

#include <tovel/framework/invoke_response.h>

namespace tovel::framework {

// The text a page gets when a call was dropped without an answer (a task that ended early, a
// handler that forgot to answer): the promise never hangs.
inline constexpr std::string_view unanswered_text = "ipc: the call ended without an answer";

// Owns the right to answer one call. Answering consumes it (`resolve_invoke` takes it by value,
// `answer` is rvalue-qualified), so a call cannot be answered twice; a Resolver that is dropped
// unanswered answers with `unanswered_text` on its way out. Movable, not copyable; it may be
// answered or dropped on any thread, and the sink decides where the answer is delivered.
class Resolver {
 public:
  using Sink = std::move_only_function<void(InvokeResult)>;

  explicit Resolver(Sink sink) : sink_(std::move(sink)) {}
  Resolver(Resolver&& other) noexcept : sink_(std::exchange(other.sink_, nullptr)) {}
  Resolver& operator=(Resolver&& other) noexcept {
    if (this != &other) {
      drop();
      sink_ = std::exchange(other.sink_, nullptr);
    }
    return *this;
  }
  Resolver(const Resolver&) = delete;
  Resolver& operator=(const Resolver&) = delete;
  ~Resolver() { drop(); }

  // Whether this Resolver still holds its call (false once answered or moved from).
  [[nodiscard]] bool armed() const { return static_cast<bool>(sink_); }

  void answer(InvokeResult result) && {
    if (auto sink = std::exchange(sink_, nullptr)) {
      sink(std::move(result));
    }
  }

 private:
  void drop() noexcept;

  Sink sink_;
};

// Answers the call once with the body or the failure text.
void resolve_invoke(Resolver resolver, InvokeResult result);

}  // namespace tovel::framework
