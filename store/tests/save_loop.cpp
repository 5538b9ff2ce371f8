// Saves growing contents into one store file for ever, through the service as the program
// does. The crash-safety test kills it with SIGKILL at random moments and checks the file.
//
// Usage: fuelog_store_save_loop <absolute store path>
// Each state k is {"n": k, "pad": k times 10 "x"}; the loop goes on from the state on disk.

#include <cstdio>
#include <future>
#include <string>

#include "store/json/reader.hpp"
#include "store/json/writer.hpp"
#include "store/store_service.hpp"

namespace {

fuelog::store::CommandAnswer call(fuelog::store::StoreService& service, fuelog::store::StoreCommand command,
                                  const std::string& arguments) {
  std::promise<fuelog::store::CommandAnswer> answered;
  auto future = answered.get_future();
  service.submit(command, arguments, [&answered](fuelog::store::CommandAnswer answer) { answered.set_value(std::move(answer)); });
  return future.get();
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fputs("usage: fuelog_store_save_loop <absolute store path>\n", stderr);
    return 2;
  }
  using fuelog::json::Value;
  using fuelog::store::StoreCommand;
  fuelog::store::StoreService service({});
  const auto loaded = call(service, StoreCommand::load, "{\"path\": " + fuelog::json::write_value(Value(std::string(argv[1]))) + "}");
  if (!loaded) return 3;
  const std::string rid = *loaded;

  std::uint64_t state = 0;
  const auto current = call(service, StoreCommand::get, "{\"rid\": " + rid + ", \"key\": \"n\"}");
  if (current) {
    const auto parsed = fuelog::json::parse_object("{\"answer\": " + *current + "}");
    if (parsed) {
      const Value& value = parsed->at("answer").as_array().at(0);
      if (value.is_unsigned()) state = value.as_unsigned();
    }
  }

  for (;;) {
    ++state;
    const std::string n = std::to_string(state);
    const std::string pad = fuelog::json::write_value(Value(std::string(state * 10, 'x')));
    if (!call(service, StoreCommand::set, "{\"rid\": " + rid + ", \"key\": \"n\", \"value\": " + n + "}")) return 4;
    if (!call(service, StoreCommand::set, "{\"rid\": " + rid + ", \"key\": \"pad\", \"value\": " + pad + "}")) return 4;
    if (!call(service, StoreCommand::save, "{\"rid\": " + rid + "}")) return 5;
  }
}
