#include "host/core/asset_path.hpp"

#include <gtest/gtest.h>

#include <string>

namespace fuelog::host {
namespace {

using namespace std::string_literals;

struct DecodeCase {
  std::string text;
  std::string decoded;
  friend void PrintTo(const DecodeCase& c, std::ostream* os) {
    *os << ::testing::PrintToString(c.text);
  }
};

class PercentDecoding : public ::testing::TestWithParam<DecodeCase> {};

TEST_P(PercentDecoding, DecodesValidEscapesAndKeepsInvalidOnes) {
  EXPECT_EQ(decode_percent_escapes(GetParam().text), GetParam().decoded);
}

// Decoding is a single pass: "%2541" becomes "%41" and not "A". In "%%41" the first "%" has no two
// hex digits after it and is kept, while the second starts a valid escape. The "a%00b" row needs
// the `s` literal, since a plain C string would end at the zero byte.
INSTANTIATE_TEST_SUITE_P(
    Escapes, PercentDecoding,
    ::testing::Values(DecodeCase{"plain", "plain"}, DecodeCase{"%41%62", "Ab"},
                      DecodeCase{"%4a%4A", "JJ"}, DecodeCase{"%C3%A9", "\xC3\xA9"},
                      DecodeCase{"%2e%2e%2F", "../"}, DecodeCase{"a%00b", "a\0b"s},
                      DecodeCase{"%", "%"}, DecodeCase{"100%", "100%"}, DecodeCase{"%4", "%4"},
                      DecodeCase{"%zz", "%zz"}, DecodeCase{"%4g", "%4g"},
                      DecodeCase{"%%41", "%A"}, DecodeCase{"%25", "%"},
                      DecodeCase{"%2541", "%41"}));

struct PathCase {
  std::string url;
  std::string path;
  friend void PrintTo(const PathCase& c, std::ostream* os) {
    *os << ::testing::PrintToString(c.url);
  }
};

class AssetPathFromUrl : public ::testing::TestWithParam<PathCase> {};

TEST_P(AssetPathFromUrl, FollowsTheResolutionSteps) {
  EXPECT_EQ(asset_path_from_url(GetParam().url, "fuelog://app"), GetParam().path);
}

// The fragment is cut at the first "#", so the "?c" in "a#b?c" belongs to it. An empty path
// becomes "index.html".
INSTANTIATE_TEST_SUITE_P(
    Urls, AssetPathFromUrl,
    ::testing::Values(
        PathCase{"fuelog://app", "index.html"}, PathCase{"fuelog://app/", "index.html"},
        PathCase{"fuelog://app/index.html", "index.html"}, PathCase{"fuelog://app/goals", "goals"},
        PathCase{"fuelog://app/goals/", "goals"},
        PathCase{"fuelog://app/a/b/", "a/b"},
        // Only one trailing slash goes, and it goes before decoding.
        PathCase{"fuelog://app/a//", "a/"}, PathCase{"fuelog://app/a%2F", "a/"},
        PathCase{"fuelog://app/index.html?x#y", "index.html"},
        PathCase{"fuelog://app/?x", "index.html"}, PathCase{"fuelog://app#/goals", "index.html"},
        PathCase{"fuelog://app/a#b?c", "a"},
        PathCase{"fuelog://app/%61ssets/x%20y.js", "assets/x y.js"},
        // A URL outside the root gives the empty path, whatever it names.
        PathCase{"https://example.com/assets/x.js", "index.html"},
        PathCase{"fuelog://other/x", "index.html"}, PathCase{"", "index.html"},
        PathCase{"fuelog:/app/x", "index.html"}));

}  // namespace
}  // namespace fuelog::host
