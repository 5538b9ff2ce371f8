/*
 * Tests which command names from the page reach the store. Routing gives either a store command or
 * an error text, so one table lists the granted names with their commands and another lists names
 * that must be refused. A new store command needs a row in the first table to be covered.
 */
#include "host/core/command_routing.hpp"

#include <gtest/gtest.h>

#include <string>

namespace fuelog::host {
namespace {

using namespace std::string_literals;

struct GrantedCase {
  std::string cmd;
  store::StoreCommand store_command;
  friend void PrintTo(const GrantedCase& c, std::ostream* os) {
    *os << ::testing::PrintToString(c.cmd);
  }
};

class GrantedCommands : public ::testing::TestWithParam<GrantedCase> {};

TEST_P(GrantedCommands, RouteToTheStoreCommand) {
  const auto routed = route_command(GetParam().cmd);
  // Must stop the test on a refusal, because the next line dereferences the result.
  ASSERT_TRUE(routed.has_value());
  EXPECT_EQ(*routed, GetParam().store_command);
}

INSTANTIATE_TEST_SUITE_P(StoreCommands, GrantedCommands,
                         ::testing::Values(GrantedCase{"store.load", store::StoreCommand::load},
                                           GrantedCase{"store.has", store::StoreCommand::has},
                                           GrantedCase{"store.get", store::StoreCommand::get},
                                           GrantedCase{"store.set", store::StoreCommand::set},
                                           GrantedCase{"store.save", store::StoreCommand::save},
                                           GrantedCase{"store.keepCopy", store::StoreCommand::keepCopy},
                                           GrantedCase{"store.list", store::StoreCommand::list}));

class RefusedCommands : public ::testing::TestWithParam<std::string> {};

TEST_P(RefusedCommands, AreRefusedWithATextNamingThem) {
  const auto routed = route_command(GetParam());
  ASSERT_FALSE(routed.has_value());
  EXPECT_EQ(routed.error(), "command not allowed: " + GetParam());
}

// Names must match in full and in letter case: "store.keepcopy" is refused although
// "store.keepCopy" is granted, and so is a granted name with a space or a letter added. The `s`
// suffix matters for "store.load\0", whose zero byte counts as an eleventh character; a plain C
// string would shrink it to the granted "store.load".
INSTANTIATE_TEST_SUITE_P(
    Others, RefusedCommands,
    ::testing::Values("fs.read"s, "shell.open"s, ""s, "store"s, "store."s, "load"s, "save"s,
                      "store.delete"s, "store.keepcopy"s, "store.clear"s, "store.LOAD"s, "Store.load"s,
                      "store.load "s, " store.load"s, "store.loadx"s, "store..load"s,
                      "store.load\0"s, "plugin:store|load"s, "store/load"s));

}  // namespace
}  // namespace fuelog::host
