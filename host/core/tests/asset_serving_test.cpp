/*
 * Checks which table entry serve_asset picks for a URL, which headers go with it, and what it
 * answers when nothing can be served. The URL suites share two test bodies, so a new URL rule
 * needs only another row, and the expected body shows where the lookup ended. With an index in the
 * table, an unmatched URL ends there with status 200; a table without one brings out the 500
 * answer. The last tests cover damaged compressed content and the exact text of the content
 * security policy.
 */
#include "host/core/asset_serving.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <regex>

#include "host/core/bridge_script.hpp"
#include "host/core/tests/test_asset_table.hpp"

namespace fuelog::host {
namespace {

using testing::TestAssetTable;

// The contents all differ, so comparing bodies tells which entry was served and a wrong fallback
// cannot pass by chance.
const std::string kIndex = "<!doctype html><title>index</title>";
const std::string kStyle = "body{margin:0}";
const std::string kScript = "console.log('page')";
const std::string kIcon = "<svg xmlns=\"http://www.w3.org/2000/svg\"/>";
const std::string kDocs = "<!doctype html><title>docs</title>";
const std::string kGuide = "<!doctype html><title>guide</title>";

// Built on the first call and then shared, read only. The docs and guide entries are there to tell
// two fallbacks apart: one adds .html to the path, the other looks for index.html inside it. The
// empty file shows that an entry without content is still an entry.
const TestAssetTable& page_table() {
  static const TestAssetTable table{
      {"/index.html", kIndex},   {"/assets/index-abc.css", kStyle},
      {"/assets/index-abc.js", kScript}, {"/favicon.svg", kIcon},
      {"/docs.html", kDocs},     {"/guide/index.html", kGuide},
      {"/empty.txt", ""},        {"/assets/data-abc.tsv", "a\tb\n"},
  };
  return table;
}

// Gives nullopt for a header that is not there, so a test can tell that from a header with an
// empty value. The name is compared exactly, case included.
std::optional<std::string> header(const AssetResponse& response, std::string_view name) {
  const auto found = std::ranges::find(response.headers, name, &HttpHeader::name);
  if (found == response.headers.end()) return std::nullopt;
  return found->value;
}

struct ServeCase {
  std::string url;
  std::string body;
  std::string content_type;
  // GoogleTest finds this by argument-dependent lookup and names the URL in a failure, instead of
  // dumping the struct's bytes.
  friend void PrintTo(const ServeCase& c, std::ostream* os) {
    *os << ::testing::PrintToString(c.url);
  }
};

class ServingFromTable : public ::testing::TestWithParam<ServeCase> {};

TEST_P(ServingFromTable, AnswersTheResolvedAssetWithItsType) {
  const AssetResponse response = serve_asset(GetParam().url, page_table().table());
  EXPECT_EQ(response.status, 200);
  EXPECT_EQ(response.body, GetParam().body);
  EXPECT_EQ(response.content_type, GetParam().content_type);
  EXPECT_EQ(header(response, "Access-Control-Allow-Origin"), "fuelog://app");
  // The policy belongs to HTML answers; for another type the header must be absent, not merely
  // empty.
  if (GetParam().content_type == "text/html") {
    EXPECT_EQ(header(response, "Content-Security-Policy"), content_security_policy());
  } else {
    EXPECT_EQ(header(response, "Content-Security-Policy"), std::nullopt);
  }
}

// No path, a bare slash and a query with a fragment all lead to the index. The row without an
// extension would pass through the .html step or the final fallback alike, as both give kIndex;
// the /docs rows further down are what prove the .html step.
INSTANTIATE_TEST_SUITE_P(
    IndexDocument, ServingFromTable,
    ::testing::Values(ServeCase{"fuelog://app", kIndex, "text/html"},
                      ServeCase{"fuelog://app/", kIndex, "text/html"},
                      ServeCase{"fuelog://app/index.html", kIndex, "text/html"},
                      ServeCase{"fuelog://app/index.html?x#y", kIndex, "text/html"},
                      ServeCase{"fuelog://app/index", kIndex, "text/html"}));

// The page's own routes are not assets: reloading at them must bring the page back.
INSTANTIATE_TEST_SUITE_P(
    PageRoutesFallBackToIndex, ServingFromTable,
    ::testing::Values(ServeCase{"fuelog://app/goals", kIndex, "text/html"},
                      ServeCase{"fuelog://app/goals/", kIndex, "text/html"},
                      ServeCase{"fuelog://app/database", kIndex, "text/html"},
                      ServeCase{"fuelog://app/database/", kIndex, "text/html"},
                      ServeCase{"fuelog://app/database?tab=2", kIndex, "text/html"},
                      ServeCase{"fuelog://app/assets/missing.js", kIndex, "text/html"}));

// The query plays no part in the lookup. The empty file must answer 200 with an empty body, not
// fall back to the index as a missing key would.
INSTANTIATE_TEST_SUITE_P(
    AssetsByType, ServingFromTable,
    ::testing::Values(ServeCase{"fuelog://app/assets/index-abc.css", kStyle, "text/css"},
                      ServeCase{"fuelog://app/assets/index-abc.css?v=2", kStyle, "text/css"},
                      ServeCase{"fuelog://app/assets/index-abc.js", kScript, "text/javascript"},
                      ServeCase{"fuelog://app/favicon.svg", kIcon, "image/svg+xml"},
                      ServeCase{"fuelog://app/empty.txt", "", "text/plain"},
                      ServeCase{"fuelog://app/assets/data-abc.tsv", "a\tb\n", "text/tab-separated-values"}));

// /docs is found as /docs.html and /guide as /guide/index.html, with or without the slash at the
// end. Their bodies differ from kIndex, so a lookup that gave up too early would fail here.
INSTANTIATE_TEST_SUITE_P(
    HtmlAndDirectoryFallbacks, ServingFromTable,
    ::testing::Values(ServeCase{"fuelog://app/docs", kDocs, "text/html"},
                      ServeCase{"fuelog://app/docs/", kDocs, "text/html"},
                      ServeCase{"fuelog://app/guide", kGuide, "text/html"},
                      ServeCase{"fuelog://app/guide/", kGuide, "text/html"}));

// Percent escapes are decoded before the lookup; anything odd they produce is just a key that
// is not in the table.
INSTANTIATE_TEST_SUITE_P(
    PercentEscapes, ServingFromTable,
    ::testing::Values(ServeCase{"fuelog://app/%61ssets/index%2Dabc.js", kScript, "text/javascript"},
                      ServeCase{"fuelog://app/assets%2Findex-abc.css", kStyle, "text/css"},
                      ServeCase{"fuelog://app/fav%69con.svg", kIcon, "image/svg+xml"},
                      ServeCase{"fuelog://app/%zz", kIndex, "text/html"},
                      ServeCase{"fuelog://app/%", kIndex, "text/html"},
                      ServeCase{"fuelog://app/favicon.svg%", kIndex, "text/html"},
                      ServeCase{"fuelog://app/%00", kIndex, "text/html"},
                      ServeCase{"fuelog://app/favicon.svg%00", kIndex, "text/html"},
                      ServeCase{"fuelog://app/assets/..%2Ffavicon.svg", kIndex, "text/html"},
                      ServeCase{"fuelog://app/assets/../favicon.svg", kIndex, "text/html"}));

// The first row's path is a key of the table, yet the answer is the index: the scheme and host
// must match before the path counts.
INSTANTIATE_TEST_SUITE_P(
    UrlsOutsideTheRoot, ServingFromTable,
    ::testing::Values(ServeCase{"https://example.com/favicon.svg", kIndex, "text/html"},
                      ServeCase{"file:///etc/passwd", kIndex, "text/html"},
                      ServeCase{"", kIndex, "text/html"}));

struct MissingCase {
  std::string url;
  std::string body;
  friend void PrintTo(const MissingCase& c, std::ostream* os) {
    *os << ::testing::PrintToString(c.url);
  }
};

class ServingWithoutIndex : public ::testing::TestWithParam<MissingCase> {};

// With no index to fall back to, a miss becomes visible. This answer carries no headers, not even
// the one for cross-origin access that the 200 answers have.
TEST_P(ServingWithoutIndex, AnswersPlainText500NamingThePath) {
  static const TestAssetTable table{{"/favicon.svg", kIcon}};
  const AssetResponse response = serve_asset(GetParam().url, table.table());
  EXPECT_EQ(response.status, 500);
  EXPECT_EQ(response.content_type, "text/plain");
  EXPECT_EQ(response.body, GetParam().body);
  EXPECT_TRUE(response.headers.empty());
}

// The message gives the path as it was looked up: without the leading slash, a trailing slash, the
// query or the fragment, and decoded. So a%20b?q#f is named "a b", while %zz, which is no valid
// escape, stays as written.
INSTANTIATE_TEST_SUITE_P(
    MissingKeys, ServingWithoutIndex,
    ::testing::Values(MissingCase{"fuelog://app/", "asset not found: index.html"},
                      MissingCase{"fuelog://app/goals/", "asset not found: goals"},
                      MissingCase{"fuelog://app/a%20b?q#f", "asset not found: a b"},
                      MissingCase{"fuelog://app/%zz", "asset not found: %zz"}));

// The plain tests can share the fixture's name because the parameterised ones run under prefixed
// suite names, such as IndexDocument/ServingFromTable.
TEST(ServingFromTable, EmptyTableAnswers500) {
  const AssetTable empty{std::span<const CompressedAsset>{}};
  const AssetResponse response = serve_asset("fuelog://app/", empty);
  EXPECT_EQ(response.status, 500);
  EXPECT_EQ(response.body, "asset not found: index.html");
}

// A table entry whose bytes do not decompress to the recorded size is refused, never served
// cut short or past its end.
TEST(ServingFromTable, DamagedContentAnswers500) {
  const std::string good = testing::brotli_compress(kIndex);
  const std::string truncated = good.substr(0, good.size() / 2);
  const std::string garbage = "\xff\xfe not brotli";
  const std::string nothing;
  // The span only points into the string it is given. The strings above are named locals so that
  // they outlive the table built from them.
  const auto bytes = [](const std::string& text) {
    return std::span<const unsigned char>(reinterpret_cast<const unsigned char*>(text.data()),
                                          text.size());
  };
  // kIndex is 35 bytes, so the entries made from good content claim 36 and 34: a size wrong by one
  // either way is refused. The last entry's size of 0 agrees with its lack of bytes, but no bytes
  // at all are not a complete brotli stream.
  const std::vector<CompressedAsset> damaged{
      {"/truncated.html", bytes(truncated), kIndex.size()},
      {"/garbage.html", bytes(garbage), kIndex.size()},
      {"/larger.html", bytes(good), kIndex.size() + 1},
      {"/smaller.html", bytes(good), kIndex.size() - 1},
      {"/empty.html", bytes(nothing), 0},
  };
  const AssetTable table{damaged};
  for (const CompressedAsset& asset : damaged) {
    const AssetResponse response =
        serve_asset("fuelog://app" + std::string(asset.key), table);
    EXPECT_EQ(response.status, 500) << asset.key;
    EXPECT_EQ(response.content_type, "text/plain") << asset.key;
    EXPECT_TRUE(response.body.starts_with("asset could not be decompressed: ")) << asset.key;
  }
}

TEST(ContentSecurityPolicy, IsTheFixedPolicyWithTheBridgeScriptHash) {
  const std::string hash_source(bridge_script_hash_source());
  // A SHA-256 digest is 32 bytes, which base64 writes as 43 characters and one equals sign.
  EXPECT_TRUE(std::regex_match(hash_source, std::regex("'sha256-[A-Za-z0-9+/]{43}='")))
      << hash_source;
  // The whole policy is compared, so a source added to or dropped from any directive has to be
  // changed here too.
  EXPECT_EQ(content_security_policy(),
            "default-src 'self'; img-src 'self' data:; style-src 'self' 'unsafe-inline'; "
            "script-src 'self' " + hash_source + "; connect-src 'self'");
}

}  // namespace
}  // namespace fuelog::host
