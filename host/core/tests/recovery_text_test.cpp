/*
 * Compares the whole message shown after a backup was opened in place of an unreadable file, once
 * with that file kept under a new name and once without.
 */
#include "host/core/recovery_text.hpp"

#include <gtest/gtest.h>

namespace fuelog::host {
namespace {

TEST(RecoveryText, NamesTheFileTheBackupsDayAndTheKeptCopy) {
  EXPECT_EQ(recovery_text({"/home/a/.local/share/app/foods.json", "2026-03-14",
                           "/home/a/.local/share/app/backups/2026-03-14/foods.json",
                           "/home/a/.local/share/app/foods.json.corrupt-20260315T081500Z"}),
            "foods.json could not be read, so its backup of 2026-03-14 was opened instead. "
            "The unreadable file was kept as /home/a/.local/share/app/foods.json.corrupt-20260315T081500Z.");
  // With nullopt for the kept copy the second half of the message changes: it names the original
  // path and says that saving waits.
  EXPECT_EQ(recovery_text({"/home/a/.local/share/app/meals.json", "2026-03-13",
                           "/home/a/.local/share/app/backups/2026-03-13/meals.json", std::nullopt}),
            "meals.json could not be read, so its backup of 2026-03-13 was opened instead. "
            "It could not be kept aside yet, so it stays at /home/a/.local/share/app/meals.json, and nothing is "
            "saved in its place until it has been.");
}

}  // namespace
}  // namespace fuelog::host
