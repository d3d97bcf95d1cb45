// Built-in pages: the framework reaches them only through this interface, by exact path.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

namespace tovel::framework {

class AssetSource {
 public:
  virtual ~AssetSource() = default;
  virtual void setup() {}
  // The page's bytes for an exact path such as "/index.html"; nothing for any other text.
  [[nodiscard]] virtual std::optional<std::vector<std::uint8_t>> get(
      std::string_view path) const = 0;
  [[nodiscard]] virtual std::vector<std::string_view> paths() const = 0;
  // Content-security-policy hashes of one page.
  [[nodiscard]] virtual std::vector<std::string_view> csp_hashes(std::string_view path) const = 0;
};

// One page of the build-time table: its path and its Brotli-compressed bytes.
struct EmbeddedAsset {
  std::string_view path;
  std::span<const std::uint8_t> brotli;
};

// A static table made at build time. Pages are stored compressed and decompressed on lookup,
// so the executable carries only the compressed bytes.
class EmbeddedAssetTable final : public AssetSource {
 public:
  explicit EmbeddedAssetTable(std::span<const EmbeddedAsset> pages) : pages_(pages) {}

  [[nodiscard]] std::optional<std::vector<std::uint8_t>> get(std::string_view path) const override;
  [[nodiscard]] std::vector<std::string_view> paths() const override;
  [[nodiscard]] std::vector<std::string_view> csp_hashes(std::string_view path) const override;

 private:
  std::span<const EmbeddedAsset> pages_;
};

}  // namespace tovel::framework
