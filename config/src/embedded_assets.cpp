#include <cstdint>

#include <tovel/config/app_context.h>

namespace tovel::config {
namespace {

// Made at build time from the frontend folder by tools/embed_brotli.
constexpr std::uint8_t index_html[] = {
#include "index_html.br.inc"
};

constexpr framework::EmbeddedAsset pages[] = {{"/index.html", index_html}};

}  // namespace

framework::EmbeddedAssetTable embedded_asset_table() {
  return framework::EmbeddedAssetTable(pages);
}

}  // namespace tovel::config
