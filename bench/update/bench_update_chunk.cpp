// 64 MiB of base64 handed over in 1 MiB chunks, as a page sends an installer.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <cstdint>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <random>
#include <string>
#include <vector>

#include <tovel/update/update_commands.h>

namespace {

constexpr std::size_t chunk_text_size = 1 << 20;
constexpr int chunks_per_installer = 64;

std::string chunk_text() {
  static constexpr char alphabet[] =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::mt19937 random(3);
  std::string text(chunk_text_size, 'A');
  for (char& c : text) c = alphabet[random() % 64];
  return text;
}

void BM_update_chunk_64MiB_in_1MiB_chunks(benchmark::State& state) {
  char pattern[] = "/tmp/tovel-bench-XXXXXX";
  if (::mkdtemp(pattern) == nullptr) {
    state.SkipWithError("no temporary folder");
    return;
  }
  ::setenv("TMPDIR", pattern, 1);
  const std::string text = chunk_text();
  tovel::update::DownloadSlot slot;
  const tovel::update::ProgressSink ignore_progress = [](const tovel::update::UpdateProgress&) {};
  using tovel::update::Caller;

  for (auto _ : state) {
    if (!tovel::update::tovel_update_begin(Caller::own_page, slot, "bench.AppImage", 0)) {
      state.SkipWithError("begin failed");
      break;
    }
    for (int i = 0; i < chunks_per_installer; ++i) {
      if (!tovel::update::tovel_update_chunk(Caller::own_page, slot, text, ignore_progress)) {
        state.SkipWithError("chunk failed");
        break;
      }
    }
  }
  state.SetBytesProcessed(
      static_cast<std::int64_t>(state.iterations() * chunks_per_installer * text.size()));
  std::filesystem::remove_all(pattern);
}

BENCHMARK(BM_update_chunk_64MiB_in_1MiB_chunks)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
