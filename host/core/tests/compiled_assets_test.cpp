// The table compiled into the program against the page build it was made from.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <regex>
#include <sstream>
#include <string>

#include "host/core/asset_serving.hpp"
#include "host/core/bridge_script.hpp"

namespace fuelog::host {
namespace {

namespace fs = std::filesystem;

// Reads in binary mode so that no line ending is translated before the comparison. A file that
// cannot be opened gives an empty string, not an error.
std::string read_file(const fs::path& path) {
  std::ifstream stream(path, std::ios::binary);
  std::ostringstream content;
  content << stream.rdbuf();
  return content.str();
}

// Walks the build directory and looks up each file, then compares the counts. The lookups show
// that no file is missing or altered; the equal count shows that the table holds no entries beyond
// them.
TEST(CompiledAssets, HoldEveryFileOfThePageBuildByteForByte) {
  const fs::path page_directory = FUELOG_PAGE_OUTPUT_DIR;
  std::size_t file_count = 0;
  for (const auto& entry : fs::recursive_directory_iterator(page_directory)) {
    if (!entry.is_regular_file()) continue;
    ++file_count;
    // Keys use "/" on every platform: a file "assets/x.js" below the page directory is looked up
    // as "/assets/x.js".
    const std::string key = "/" + entry.path().lexically_relative(page_directory).generic_string();
    const CompressedAsset* asset = compiled_assets().find(key);
    ASSERT_NE(asset, nullptr) << key;
    const auto content = decompress_asset(*asset);
    ASSERT_TRUE(content.has_value()) << key << ": " << content.error();
    EXPECT_EQ(*content, read_file(entry.path())) << key;
  }
  EXPECT_EQ(compiled_assets().assets().size(), file_count);
  EXPECT_NE(compiled_assets().find("/index.html"), nullptr);
}

// The index document names its script, style sheet and icon by the hashed file names of the
// same build; each must be served as itself, not as the fallback to the index document.
TEST(CompiledAssets, EveryAssetTheIndexDocumentLinksIsServed) {
  const AssetResponse index = serve_asset("fuelog://app/", compiled_assets());
  ASSERT_EQ(index.status, 200);
  // Captures only values that begin with "/", so a link to another site is not followed.
  const std::regex reference(R"re((?:src|href)="(/[^"]*)")re");
  int references = 0;
  for (auto match = std::sregex_iterator(index.body.begin(), index.body.end(), reference);
       match != std::sregex_iterator(); ++match) {
    ++references;
    const std::string key = (*match)[1];
    const AssetResponse response = serve_asset("fuelog://app" + key, compiled_assets());
    EXPECT_EQ(response.status, 200) << key;
    // Status 200 proves little, since the fallback to the index document answers 200 too; the type
    // and the direct lookup tell the two apart.
    EXPECT_NE(response.content_type, "text/html") << key;
    EXPECT_NE(compiled_assets().find(key), nullptr) << key;
  }
  EXPECT_GE(references, 2);  // at least the icon and the script
}

// Turns pairs of hex digits into bytes, then each three bytes into four characters of six bits.
// The 64 digits of a SHA-256 give 32 bytes, so the eleventh group has only two: it yields three
// characters and one "=".
std::string base64_of_hex(const std::string& hex) {
  static constexpr std::string_view kAlphabet =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string bytes;
  for (std::size_t i = 0; i + 1 < hex.size(); i += 2) {
    bytes.push_back(static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16)));
  }
  std::string encoded;
  for (std::size_t i = 0; i < bytes.size(); i += 3) {
    unsigned group = static_cast<unsigned char>(bytes[i]) << 16U;
    if (i + 1 < bytes.size()) group |= static_cast<unsigned char>(bytes[i + 1]) << 8U;
    if (i + 2 < bytes.size()) group |= static_cast<unsigned char>(bytes[i + 2]);
    encoded += kAlphabet[(group >> 18U) & 63U];
    encoded += kAlphabet[(group >> 12U) & 63U];
    encoded += i + 1 < bytes.size() ? kAlphabet[(group >> 6U) & 63U] : '=';
    encoded += i + 2 < bytes.size() ? kAlphabet[group & 63U] : '=';
  }
  return encoded;
}

TEST(BridgeScript, IsTheBridgeFileByteForByte) {
  EXPECT_EQ(bridge_script(), read_file(FUELOG_BRIDGE_SCRIPT_PATH));
  // Reads one place past the view's end: the script must be followed by a zero byte, so that its
  // data can also be used as a C string.
  EXPECT_EQ(bridge_script().data()[bridge_script().size()], '\0');
}

// Checked against the system's sha256sum, independently of the generator that computed it.
TEST(BridgeScript, HashSourceIsTheSha256OfTheScript) {
  const std::string command = std::string("sha256sum '") + FUELOG_BRIDGE_SCRIPT_PATH + "'";
  // The deleter closes the pipe on every way out, including an assertion that leaves the test
  // early.
  std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
  ASSERT_NE(pipe, nullptr);
  // One place more than the 64 digits read, filled with zeros, so the digits end as a C string.
  // Reading stops before the file name that sha256sum prints after them.
  std::array<char, 65> hex{};
  ASSERT_EQ(std::fread(hex.data(), 1, 64, pipe.get()), 64U);
  EXPECT_EQ(bridge_script_hash_source(), "'sha256-" + base64_of_hex(hex.data()) + "'");
}

}  // namespace
}  // namespace fuelog::host
