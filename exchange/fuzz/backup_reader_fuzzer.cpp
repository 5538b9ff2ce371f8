// Whatever the backup reader makes of a file, it must not crash, hang or leak; a file it accepts
// must be written back by write_backup as a file that reads back to the same data, and the day
// rules that the export applies to that data must hold up on it.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "exchange/backup_file.hpp"
#include "exchange/day_tables.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace fuelog::exchange;
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  const auto backup = read_backup(input);
  if (!backup) {
    if (backup.error().empty()) {
      std::fprintf(stderr, "a refusal without a message\n");
      std::abort();
    }
    return 0;
  }
  const std::string written = write_backup(backup->data, backup->exported_at);
  const auto again = read_backup(written);
  if (!again || write_backup(again->data, again->exported_at) != written) {
    std::fprintf(stderr, "an accepted backup does not survive being written and read again:\n%s\n", written.c_str());
    std::abort();
  }
  const auto same_day = [](std::int64_t) { return std::string("2026-12-16"); };
  (void)days_csv(backup->data, "2026-12-16", same_day);
  (void)entries_csv(backup->data, "2026-12-16", same_day);
  return 0;
}
