// Whatever the foods CSV reader makes of a file, it must not crash, hang or leak; it either lists
// at least one fault, each as "line N: …", or gives one food with a distinct new id per row.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <set>
#include <string>
#include <string_view>

#include "exchange/foods_csv.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace fuelog::exchange;
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  const auto foods = read_foods_csv(input, {"food-1797422400000"}, 1797422400000);
  if (!foods) {
    if (foods.error().empty()) {
      std::fprintf(stderr, "a refusal without a fault\n");
      std::abort();
    }
    for (const std::string& fault : foods.error()) {
      if (!fault.starts_with("line ")) {
        std::fprintf(stderr, "a fault without its line: %s\n", fault.c_str());
        std::abort();
      }
    }
    return 0;
  }
  std::set<std::string> ids{"food-1797422400000"};
  for (const auto& food : *foods) {
    if (!ids.insert(food.as_object().at("id").as_string()).second) {
      std::fprintf(stderr, "two foods share an id\n");
      std::abort();
    }
  }
  return 0;
}
