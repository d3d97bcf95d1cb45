/*
 * Serves built-in pages from a table of Brotli streams. A lookup scans the table for the exact
 * path and decompresses that page afresh on each call, so the caller owns the bytes.
 */
#include <brotli/decode.h>

#include <tovel/framework/asset_source.h>

namespace tovel::framework {
namespace {

// Built-in pages are small; a page that would decompress beyond this is a broken table, and
// refusing it keeps a corrupt entry from taking unbounded memory.
constexpr std::size_t max_page_size = 64 * 1024 * 1024;

std::optional<std::vector<std::uint8_t>> decompress(std::span<const std::uint8_t> compressed) {
  BrotliDecoderState* state = BrotliDecoderCreateInstance(nullptr, nullptr, nullptr);
  if (state == nullptr) return std::nullopt;
  std::vector<std::uint8_t> out;
  const std::uint8_t* next_in = compressed.data();
  std::size_t avail_in = compressed.size();
  // This starting value only lets the loop run its first round.
  BrotliDecoderResult result = BROTLI_DECODER_RESULT_NEEDS_MORE_OUTPUT;
  std::uint8_t buffer[16384];
  while (result == BROTLI_DECODER_RESULT_NEEDS_MORE_OUTPUT) {
    std::uint8_t* next_out = buffer;
    std::size_t avail_out = sizeof buffer;
    result =
        BrotliDecoderDecompressStream(state, &avail_in, &next_in, &avail_out, &next_out, nullptr);
    // The decoder has moved next_out past the last byte it wrote, so a partly filled buffer adds
    // just those bytes.
    out.insert(out.end(), buffer, next_out);
    // Tested after each chunk, so out passes the limit by at most one buffer of 16384 bytes.
    if (out.size() > max_page_size) break;
  }
  BrotliDecoderDestroyInstance(state);
  // A truncated stream ends the loop asking for more input and fails here, as does one with bytes
  // left over after its end.
  if (result != BROTLI_DECODER_RESULT_SUCCESS || avail_in != 0) return std::nullopt;
  return out;
}

}  // namespace

std::optional<std::vector<std::uint8_t>> EmbeddedAssetTable::get(std::string_view path) const {
  for (const EmbeddedAsset& page : pages_) {
    if (page.path == path) return decompress(page.brotli);
  }
  return std::nullopt;
}

std::vector<std::string_view> EmbeddedAssetTable::paths() const {
  std::vector<std::string_view> out;
  out.reserve(pages_.size());
  for (const EmbeddedAsset& page : pages_) out.push_back(page.path);
  return out;
}

std::vector<std::string_view> EmbeddedAssetTable::csp_hashes(std::string_view) const { return {}; }

}  // namespace tovel::framework
