/*
 * Tables of input and expected text for the two functions that clean menu labels: one takes out
 * mnemonic markers, the other trims Unicode white space at both ends. TextCase serves both suites,
 * and each row runs as a test of its own.
 */
#include "host/core/menu_text.hpp"

#include <gtest/gtest.h>

#include <string>

namespace fuelog::host {
namespace {

struct TextCase {
  std::string text;
  std::string expected;
  // Shows a failing row by its escaped input, as many rows hold characters that cannot be seen.
  friend void PrintTo(const TextCase& c, std::ostream* os) {
    *os << ::testing::PrintToString(c.text);
  }
};

class MnemonicMarkers : public ::testing::TestWithParam<TextCase> {};

// The results are those of reading pairs from the left: in &&&x the first two give one ampersand
// and the third is a marker that goes, leaving &x. A marker with nothing after it goes too, so
// end& gives end.
TEST_P(MnemonicMarkers, AreRemovedWhileDoubledAmpersandsStayAsOne) {
  EXPECT_EQ(remove_mnemonic_markers(GetParam().text), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, MnemonicMarkers,
    ::testing::Values(TextCase{"C&lose Window", "Close Window"}, TextCase{"Cu&t", "Cut"},
                      TextCase{"Select &All", "Select All"}, TextCase{"Zoom", "Zoom"},
                      TextCase{"Salt && Pepper", "Salt & Pepper"}, TextCase{"&&", "&"},
                      TextCase{"&&&x", "&x"}, TextCase{"&&&&", "&&"}, TextCase{"&", ""},
                      TextCase{"end&", "end"}, TextCase{"", ""}));

class UnicodeTrimming : public ::testing::TestWithParam<TextCase> {};

// A character is judged whole: U+3000 is the bytes E3 80 80, so x followed by E3 80 stays as it
// is, and one more 80 after a full U+3000 also stops the trimming.
TEST_P(UnicodeTrimming, RemovesWhiteSpaceFromBothEndsOnly) {
  EXPECT_EQ(trim_unicode_whitespace(GetParam().text), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    WhiteSpace, UnicodeTrimming,
    ::testing::Values(
        TextCase{"  Fuelog  ", "Fuelog"}, TextCase{"\t\n\v\f\rFuelog\r\n", "Fuelog"},
        TextCase{"\u00A0Fuelog\u2003", "Fuelog"},            // no-break space, em space
        TextCase{"\u3000\u205FFuelog\u202F", "Fuelog"},      // ideographic, math, narrow nbsp
        TextCase{"\u0085Fuelog\u2028\u2029", "Fuelog"},      // next line, line/paragraph sep
        TextCase{"\u1680Fuelog\u200A", "Fuelog"},            // ogham space, hair space
        TextCase{"Fuel \u00A0 og", "Fuel \u00A0 og"},        // inner space stays
        TextCase{" \u3000 ", ""}, TextCase{"", ""},
        TextCase{"\u00E9t\u00E9 ", "\u00E9t\u00E9"}));

// Characters without the White_Space property, and bytes that are not valid UTF-8, are text.
INSTANTIATE_TEST_SUITE_P(
    NotWhiteSpace, UnicodeTrimming,
    ::testing::Values(TextCase{"\u200BFuelog\u200B", "\u200BFuelog\u200B"},  // zero-width space
                      TextCase{"\uFEFFFuelog", "\uFEFFFuelog"},              // byte order mark
                      TextCase{"\xC0\xA0x", "\xC0\xA0x"},                    // overlong space
                      TextCase{"x\xA0", "x\xA0"},                  // lone continuation byte
                      TextCase{"x\xE3\x80", "x\xE3\x80"},          // cut-off U+3000
                      TextCase{"\xC2", "\xC2"}, TextCase{" \xFF ", "\xFF"},
                      TextCase{"x\xE3\x80\x80\x80", "x\xE3\x80\x80\x80"}));

}  // namespace
}  // namespace fuelog::host
