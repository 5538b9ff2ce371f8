#pragma once
// Small asset tables for tests, compressed with the same Brotli library the build uses.

#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "host/core/asset_table.hpp"

namespace fuelog::host::testing {

std::string brotli_compress(std::string_view content);

class TestAssetTable {
public:
  // Each pair is a key and the asset's original content.
  TestAssetTable(std::initializer_list<std::pair<std::string, std::string>> files);
  TestAssetTable(const TestAssetTable&) = delete;
  TestAssetTable& operator=(const TestAssetTable&) = delete;

  const AssetTable& table() const { return table_; }

private:
  std::vector<std::string> keys_;
  std::vector<std::string> compressed_;
  std::vector<CompressedAsset> entries_;
  AssetTable table_;
};

}  // namespace fuelog::host::testing
