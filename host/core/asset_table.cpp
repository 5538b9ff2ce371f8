#include "host/core/asset_table.hpp"

#include <algorithm>
#include <cstdint>

#include <brotli/decode.h>

namespace fuelog::host {

const CompressedAsset* AssetTable::find(std::string_view key) const {
  const auto found = std::ranges::find(assets_, key, &CompressedAsset::key);
  return found == assets_.end() ? nullptr : &*found;
}

Result<std::string> decompress_asset(const CompressedAsset& asset) {
  std::string content(asset.decompressed_size, '\0');
  std::size_t decoded_size = content.size();
  // The buffer is exactly the recorded size: a stream that needs more room, or ends short of
  // it, does not match what was compiled in and is refused rather than served cut off.
  const BrotliDecoderResult result = BrotliDecoderDecompress(
      asset.brotli_bytes.size(), asset.brotli_bytes.data(), &decoded_size,
      reinterpret_cast<std::uint8_t*>(content.data()));
  if (result != BROTLI_DECODER_RESULT_SUCCESS || decoded_size != asset.decompressed_size) {
    return Unexpected("its compressed bytes do not decompress to the recorded " +
                      std::to_string(asset.decompressed_size) + " bytes");
  }
  return content;
}

}  // namespace fuelog::host
