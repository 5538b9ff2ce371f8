/*
 * Checks how the service refuses commands whose JSON arguments are malformed, incomplete, of the
 * wrong type, or name an id or path it cannot use. The fixture's fails() gives the failure text of
 * a command that must fail, and ok() the answer of one that must succeed. The last test shows that
 * a refused set leaves the value stored before it in place.
 */
#include <gtest/gtest.h>

#include "store/tests/test_support.hpp"

namespace fuelog::store::testing {
namespace {

using CommandArgumentsTest = StoreServiceTest;

TEST_F(CommandArgumentsTest, MalformedArgumentsFailWithATextNamingCommandAndArgument) {
  const std::string rid = std::to_string(load("s.json"));
  struct Case {
    const char* command;
    std::string arguments;
    std::string failure;
  };
  // 4294967296 is 2^32, one past the largest unsigned 32-bit value, so it fails as a type;
  // 4294967295 still fits and fails only as an id without a store. A has command with id 7 and no
  // key reports the missing key, so the arguments are checked before the id is looked up. The
  // table needs 7 not to be the id of s.json.
  for (const Case& c : {
           Case{"load", "{}", "command load missing required key path"},
           Case{"load", R"({"path":7})", "invalid type for key path of command load: expected a string"},
           Case{"has", R"({"key":"k"})", "command has missing required key rid"},
           Case{"has", R"({"rid":)" + rid + "}", "command has missing required key key"},
           Case{"get", R"({"rid":"1","key":"k"})", "invalid type for key rid of command get: expected an unsigned 32-bit integer"},
           Case{"get", R"({"rid":-1,"key":"k"})", "invalid type for key rid of command get: expected an unsigned 32-bit integer"},
           Case{"get", R"({"rid":1.5,"key":"k"})", "invalid type for key rid of command get: expected an unsigned 32-bit integer"},
           Case{"get", R"({"rid":4294967296,"key":"k"})", "invalid type for key rid of command get: expected an unsigned 32-bit integer"},
           Case{"get", R"({"rid":)" + rid + R"(,"key":null})", "invalid type for key key of command get: expected a string"},
           Case{"set", R"({"rid":)" + rid + R"(,"key":"k"})", "command set missing required key value"},
           Case{"set", R"({"rid":)" + rid + R"(,"key":["k"],"value":1})", "invalid type for key key of command set: expected a string"},
           Case{"save", "{}", "command save missing required key rid"},
           Case{"keepCopy", R"({"rid":)" + rid + R"(,"key":"k"})", "command keepCopy missing required key value"},
           Case{"keepCopy", R"({"rid":7,"key":"k","value":1})", "The resource id 7 is invalid."},
           Case{"list", "{}", "command list missing required key path"},
           Case{"list", R"({"path":["history"]})", "invalid type for key path of command list: expected a string"},
           Case{"has", R"({"rid":7,"key":"k"})", "The resource id 7 is invalid."},
           Case{"has", R"({"rid":7})", "command has missing required key key"},
           Case{"save", R"({"rid":4294967295})", "The resource id 4294967295 is invalid."},
       }) {
    EXPECT_EQ(fails(c.command, c.arguments), c.failure) << c.command << " " << c.arguments;
  }
}

TEST_F(CommandArgumentsTest, APayloadThatIsNotAnObjectFailsNamingTheCommand) {
  // The empty text and the cut-off object are not JSON at all; the other three are valid JSON of
  // another kind. Only the start of the failure is fixed here.
  for (const char* payload : {"", "[]", "\"path\"", "{\"path\":", "null"}) {
    const std::string failure = fails("load", payload);
    EXPECT_TRUE(failure.starts_with("invalid arguments for command load: ")) << payload << " -> " << failure;
  }
}

TEST_F(CommandArgumentsTest, WithoutAHomeOnlyRelativePathsFail) {
  data_directory_.reset();
  EXPECT_EQ(fails("load", R"({"path":"foods.json"})"), "unknown path");
  // An absolute path needs no data directory, and it opens although no file is there yet.
  ok("load", R"({"path":")" + data_ / "foods.json" + R"("})");
}

TEST_F(CommandArgumentsTest, APathWithANulCharacterIsRefused) {
  // The raw string passes the escape on unchanged and the JSON parser turns it into a NUL. A C
  // string would end there and name foods.json instead.
  EXPECT_EQ(fails("load", R"({"path":"foods.json\u0000.txt"})"), "invalid store path");
}

TEST_F(CommandArgumentsTest, AMistakeLosesNothingAlreadyStored) {
  const std::string rid = std::to_string(load("s.json"));
  ok("set", R"({"rid":)" + rid + R"(,"key":"k","value":"kept"})");
  fails("set", R"({"rid":)" + rid + R"(,"key":"k"})");
  EXPECT_EQ(ok("get", R"({"rid":)" + rid + R"(,"key":"k"})"), "[\"kept\",true]");
}

}  // namespace
}  // namespace fuelog::store::testing
