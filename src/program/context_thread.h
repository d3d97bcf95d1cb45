// Building the application context on a thread of its own.
#pragma once

#include <expected>
#include <string>

#include <tovel/framework/app_context.h>

namespace tovel {

enum class ContextThreadError {
  // The thread could not be started; the text carries the system's reason.
  not_started,
  // The context failed while it was being built; its own message is already written.
  failed,
};

struct ContextThreadFailure {
  ContextThreadError kind;
  std::string text;
};

// Runs generate_app_context on a new thread with an 8 MiB stack and waits for it. The build of
// the context recurses through the access tables, so it gets more stack than the main thread
// is guaranteed.
[[nodiscard]] std::expected<framework::AppContext, ContextThreadFailure> build_app_context(
    framework::EmbeddedAssetTable assets);

}  // namespace tovel
