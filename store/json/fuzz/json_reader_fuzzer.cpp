// Whatever the reader accepts, the writer must write in a form that reads back to the same
// bytes: a store file saved once must survive being opened and saved again unchanged. Inputs the
// reader refuses only have to be refused without a crash, a hang or a leak.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "store/json/reader.hpp"
#include "store/json/writer.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace fuelog::json;
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  const auto first = parse_object(input);
  if (!first) return 0;

  const std::string written = write_document(*first);
  const auto second = parse_object(written);
  if (!second) {
    std::fprintf(stderr, "written text does not read back (%s at %zu):\n%s\n", second.error().reason.c_str(),
                 second.error().offset, written.c_str());
    std::abort();
  }
  const std::string rewritten = write_document(*second);
  if (rewritten != written) {
    std::fprintf(stderr, "writing is not stable:\nfirst:\n%s\nsecond:\n%s\n", written.c_str(), rewritten.c_str());
    std::abort();
  }
  return 0;
}
