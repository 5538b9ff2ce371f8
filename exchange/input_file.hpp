#pragma once
// Reading a file the user chose to import. Such a file can be anything, of any size, so it is
// refused before it is read when it is larger than any import can be.

#include <cstddef>
#include <string>

#include "util/result.hpp"

namespace fuelog::exchange {

// The bytes of the regular file at `path`, when it holds at most `largest` bytes; otherwise a
// message that names the file and what is wrong with it.
Result<std::string> read_input_file(const std::string& path, std::size_t largest);

}  // namespace fuelog::exchange
