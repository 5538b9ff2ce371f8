#pragma once
// The page's files as compiled into the program: each one Brotli-compressed under its key (its
// path from the root of the page, with a leading "/"). Content is decompressed on every request
// and never cached, so the program holds only the compressed bytes in memory.

#include <cstddef>
#include <span>
#include <string>
#include <string_view>

#include "util/result.hpp"

namespace fuelog::host {

struct CompressedAsset {
  std::string_view key;
  std::span<const unsigned char> brotli_bytes;
  std::size_t decompressed_size;
};

// A read-only view over a table of assets. The program uses the generated table
// (`compiled_assets()`); tests pass small tables of their own.
class AssetTable {
public:
  constexpr explicit AssetTable(std::span<const CompressedAsset> assets) : assets_(assets) {}

  const CompressedAsset* find(std::string_view key) const;
  std::span<const CompressedAsset> assets() const { return assets_; }

private:
  std::span<const CompressedAsset> assets_;
};

// The asset's original bytes. Fails when the compressed bytes are damaged or do not decompress
// to exactly the recorded size.
Result<std::string> decompress_asset(const CompressedAsset& asset);

// The table generated from the page's build output.
const AssetTable& compiled_assets();

}  // namespace fuelog::host
