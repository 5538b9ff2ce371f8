#pragma once
// The two text rules by which menu item texts are made.

#include <string>
#include <string_view>

namespace fuelog::host {

// A doubled "&" stands for one literal "&"; every other "&" is a mnemonic marker and removed.
std::string remove_mnemonic_markers(std::string_view text);

// Removes Unicode white space (the White_Space property) from both ends of UTF-8 text. Bytes
// that are not valid UTF-8 count as text, never as space.
std::string trim_unicode_whitespace(std::string_view text);

}  // namespace fuelog::host
