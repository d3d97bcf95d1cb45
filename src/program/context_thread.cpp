#include "context_thread.h"

#include <pthread.h>

#include <cstdio>
#include <cstring>
#include <optional>

#include <tovel/config/app_context.h>

namespace tovel {
namespace {

constexpr std::size_t context_stack_size = 8 * 1024 * 1024;

struct ThreadWork {
  framework::EmbeddedAssetTable assets;
  std::optional<framework::AppContext> context;
};

void* context_creation_thread(void* data) {
  auto* work = static_cast<ThreadWork*>(data);
  try {
    auto context = config::generate_app_context(std::move(work->assets));
    if (context) {
      work->context = *std::move(context);
    } else {
      std::fprintf(stderr, "generating the application context failed: %s\n",
                   context.error().c_str());
    }
  } catch (const std::exception& e) {
    std::fprintf(stderr, "generating the application context failed: %s\n", e.what());
  }
  return nullptr;
}

}  // namespace

std::expected<framework::AppContext, ContextThreadFailure> build_app_context(
    framework::EmbeddedAssetTable assets) {
  ThreadWork work{std::move(assets), std::nullopt};
  pthread_attr_t attributes;
  pthread_attr_init(&attributes);
  pthread_attr_setstacksize(&attributes, context_stack_size);
  pthread_t thread;
  const int started = pthread_create(&thread, &attributes, context_creation_thread, &work);
  pthread_attr_destroy(&attributes);
  if (started != 0) {
    return std::unexpected(
        ContextThreadFailure{ContextThreadError::not_started, std::strerror(started)});
  }
  pthread_setname_np(thread, "tovel-context");
  pthread_join(thread, nullptr);
  if (!work.context) {
    return std::unexpected(ContextThreadFailure{ContextThreadError::failed, {}});
  }
  return *std::move(work.context);
}

}  // namespace tovel
