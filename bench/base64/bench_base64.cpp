// The update chunk decoder against OpenSSL's EVP_DecodeBlock, side by side on the
// same 1 MiB of base64 text (no line breaks: EVP_DecodeBlock refuses them).
#include <benchmark/benchmark.h>
#include <openssl/evp.h>

#include <cstdint>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include <tovel/update/base64_chunk.h>

namespace {

constexpr std::size_t input_size = 1 << 20;

const std::string& input() {
  static const std::string text = [] {
    std::vector<unsigned char> data(input_size / 4 * 3);
    std::mt19937 random(1);
    for (auto& b : data) b = static_cast<unsigned char>(random());
    std::string encoded(input_size + 1, '\0');
    const int n = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(encoded.data()), data.data(),
                                  static_cast<int>(data.size()));
    encoded.resize(static_cast<std::size_t>(n));
    if (encoded.size() != input_size) throw std::runtime_error("input is not 1 MiB");
    return encoded;
  }();
  return text;
}

void BM_chunk_decoder(benchmark::State& state) {
  const std::string& text = input();
  std::vector<std::uint8_t> out;
  for (auto _ : state) {
    if (!tovel::update::decode_chunk_base64_into(text, out)) state.SkipWithError("bad input");
    benchmark::DoNotOptimize(out.data());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}

// As the command calls it: a fresh output buffer for every chunk.
void BM_chunk_decoder_allocating(benchmark::State& state) {
  const std::string& text = input();
  for (auto _ : state) {
    auto out = tovel::update::decode_chunk_base64(text);
    benchmark::DoNotOptimize(out->data());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}

void BM_openssl_EVP_DecodeBlock(benchmark::State& state) {
  const std::string& text = input();
  std::vector<unsigned char> out(text.size() / 4 * 3 + 3);
  for (auto _ : state) {
    const int n = EVP_DecodeBlock(out.data(), reinterpret_cast<const unsigned char*>(text.data()),
                                  static_cast<int>(text.size()));
    if (n < 0) state.SkipWithError("bad input");
    benchmark::DoNotOptimize(out.data());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}

BENCHMARK(BM_chunk_decoder);
BENCHMARK(BM_chunk_decoder_allocating);
BENCHMARK(BM_openssl_EVP_DecodeBlock);

}  // namespace

BENCHMARK_MAIN();
