/*
 * Compresses test content with Brotli and builds an asset table over it, keeping the keys and the
 * compressed bytes in its own vectors for the table to point into.
 */
#include "host/core/tests/test_asset_table.hpp"

#include <cstdint>
#include <stdexcept>

#include <brotli/encode.h>

namespace fuelog::host::testing {

std::string brotli_compress(std::string_view content) {
  std::string compressed(BrotliEncoderMaxCompressedSize(content.size()) + 16, '\0');
  // In and out value: the buffer's capacity before the call, the bytes written after it.
  std::size_t compressed_size = compressed.size();
  if (!BrotliEncoderCompress(BROTLI_DEFAULT_QUALITY, BROTLI_DEFAULT_WINDOW, BROTLI_MODE_GENERIC,
                             content.size(), reinterpret_cast<const std::uint8_t*>(content.data()),
                             &compressed_size, reinterpret_cast<std::uint8_t*>(compressed.data()))) {
    throw std::runtime_error("Brotli compression failed");
  }
  // The buffer was sized for the worst case; the unused tail must not count as compressed data.
  compressed.resize(compressed_size);
  return compressed;
}

// The table views the strings, so they are all in place before any entry points at them.
TestAssetTable::TestAssetTable(std::initializer_list<std::pair<std::string, std::string>> files)
    : table_(std::span<const CompressedAsset>{}) {
  std::vector<std::size_t> sizes;
  for (const auto& [key, content] : files) {
    keys_.push_back(key);
    compressed_.push_back(brotli_compress(content));
    sizes.push_back(content.size());
  }
  // A second pass, because push_back may move the strings, and a short string's characters move
  // with it.
  for (std::size_t i = 0; i < keys_.size(); ++i) {
    entries_.push_back(CompressedAsset{
        keys_[i],
        {reinterpret_cast<const unsigned char*>(compressed_[i].data()), compressed_[i].size()},
        sizes[i]});
  }
  table_ = AssetTable(entries_);
}

}  // namespace fuelog::host::testing
