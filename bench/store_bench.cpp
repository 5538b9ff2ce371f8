// Parse, write and save of a 10,000-food store, each against the floor of a durable save:
// the same bytes written, flushed and renamed into place with plain system calls. The ratios
// are printed after the table, so that a run on a busy machine still compares like with like.
// Then the goal itself, one change's save against that floor, measured turn and turn about;
// its row is left in $FUELOG_BENCH_ROWS, when set, for the real program's table of goals.

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <future>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "store/json/reader.hpp"
#include "store/json/writer.hpp"
#include "store/store_service.hpp"
#include "store/unique_fd.hpp"

namespace {

using fuelog::json::Array;
using fuelog::json::Object;
using fuelog::json::Value;
using fuelog::store::StoreCommand;

constexpr int kFoods = 10000;

// Foods as the page keeps them: whole and two-decimal amounts, ids from creation times.
Value food_list() {
  Array foods;
  foods.reserve(kFoods);
  for (int i = 0; i < kFoods; ++i) {
    Object food;
    food.emplace("calories", Value(static_cast<std::int64_t>(50 + i % 700)));
    food.emplace("carbs", Value(static_cast<double>(i % 9000) / 100.0 + 0.35));
    food.emplace("fats", Value(static_cast<std::int64_t>(i % 60)));
    food.emplace("id", Value("food-" + std::to_string(1734270000000LL + i * 137LL)));
    food.emplace("macroPer", Value(static_cast<std::int64_t>(i % 4 == 0 ? 1 : 100)));
    food.emplace("name", Value("Food number " + std::to_string(i) + (i % 3 ? " (cooked)" : " – raw, café style")));
    food.emplace("protein", Value(static_cast<double>(i % 5000) / 100.0 + 0.25));
    food.emplace("unit", Value(i % 4 == 0 ? "piece" : "g"));
    foods.emplace_back(std::move(food));
  }
  return Value(std::move(foods));
}

const Object& store_contents() {
  static const Object contents{{"foods", food_list()}};
  return contents;
}

const std::string& store_bytes() {
  static const std::string bytes = fuelog::json::write_document(store_contents());
  return bytes;
}

class ScratchDirectory {
public:
  ScratchDirectory() {
    std::string pattern = (std::filesystem::temp_directory_path() / "fuelog-bench-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
    path_ = pattern;
  }
  ~ScratchDirectory() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  ScratchDirectory(const ScratchDirectory&) = delete;
  ScratchDirectory& operator=(const ScratchDirectory&) = delete;
  const std::string& path() const { return path_; }

private:
  std::string path_;
};

void parse_store(benchmark::State& state) {
  const std::string& bytes = store_bytes();
  for (auto _ : state) {
    auto parsed = fuelog::json::parse_object(bytes);
    benchmark::DoNotOptimize(parsed);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(bytes.size()));
}

void write_store(benchmark::State& state) {
  const Object& contents = store_contents();
  for (auto _ : state) {
    std::string bytes = fuelog::json::write_document(contents);
    benchmark::DoNotOptimize(bytes);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                          static_cast<std::int64_t>(store_bytes().size()));
}

// What a set adds to each change: the size of the old and the new value's written form,
// counted without building the text.
void count_store(benchmark::State& state) {
  const Value& foods = store_contents().at("foods");
  for (auto _ : state) {
    std::size_t bytes = fuelog::json::written_size(foods, 1);
    benchmark::DoNotOptimize(bytes);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                          static_cast<std::int64_t>(store_bytes().size()));
}

// A service with one store in a scratch directory, called as the host does and waited for.
class ServiceWithStore {
public:
  ServiceWithStore() : rid_(call(StoreCommand::load, "{\"path\": \"" + scratch_.path() + "/foods.json\"}")) {}

  std::string call(StoreCommand command, std::string arguments) {
    std::promise<fuelog::store::CommandAnswer> answered;
    auto future = answered.get_future();
    service_.submit(command, std::move(arguments),
                    [&answered](fuelog::store::CommandAnswer answer) { answered.set_value(std::move(answer)); });
    auto answer = future.get();
    if (!answer) throw std::runtime_error(answer.error());
    return *answer;
  }
  // The whole food list as the page sends it with each change.
  std::string set_foods_arguments() const {
    return "{\"rid\": " + rid_ + ", \"key\": \"foods\", \"value\": " +
           fuelog::json::write_value(store_contents().at("foods")) + "}";
  }
  std::string save_arguments() const { return "{\"rid\": " + rid_ + "}"; }

private:
  ScratchDirectory scratch_;
  fuelog::store::StoreService service_{{}};
  std::string rid_;
};

// One change as the page makes it: the whole food list set, then saved.
void service_set_and_save(benchmark::State& state) {
  ServiceWithStore store;
  const std::string set_arguments = store.set_foods_arguments();
  const std::string save_arguments = store.save_arguments();
  for (auto _ : state) {
    store.call(StoreCommand::set, set_arguments);
    store.call(StoreCommand::save, save_arguments);
  }
}

// The two halves of a change, to show where its time goes.
void service_set(benchmark::State& state) {
  ServiceWithStore store;
  const std::string set_arguments = store.set_foods_arguments();
  for (auto _ : state) store.call(StoreCommand::set, set_arguments);
  store.call(StoreCommand::save, store.save_arguments());  // ends the pending automatic save
}

void service_save(benchmark::State& state) {
  ServiceWithStore store;
  store.call(StoreCommand::set, store.set_foods_arguments());
  const std::string save_arguments = store.save_arguments();
  for (auto _ : state) store.call(StoreCommand::save, save_arguments);
}

// The floor of a durable save: write, fsync, rename and fsync of the directory, no more.
bool durable_write(const std::string& directory, const std::string& bytes) {
  const std::string temporary = directory + "/foods.json.tmp";
  const std::string target = directory + "/foods.json";
  {
    const fuelog::store::UniqueFd file(::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666));
    if (!file.valid() || ::write(file.get(), bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size()) ||
        ::fsync(file.get()) != 0) {
      return false;
    }
  }
  if (std::rename(temporary.c_str(), target.c_str()) != 0) return false;
  const fuelog::store::UniqueFd folder(::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  return folder.valid() && ::fsync(folder.get()) == 0;
}

void baseline_durable_write(benchmark::State& state) {
  ScratchDirectory scratch;
  for (auto _ : state) {
    if (!durable_write(scratch.path(), store_bytes())) {
      state.SkipWithError("write failed");
      break;
    }
  }
}

BENCHMARK(baseline_durable_write)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(parse_store)->Unit(benchmark::kMillisecond);
BENCHMARK(write_store)->Unit(benchmark::kMillisecond);
BENCHMARK(count_store)->Unit(benchmark::kMillisecond);
BENCHMARK(service_set_and_save)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(service_set)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(service_save)->Unit(benchmark::kMillisecond)->UseRealTime();

// Whether a run ended in an error rather than with figures: the library's field for that was
// renamed (`error_occurred` up to 1.7, `skipped` from 1.8 on).
template <typename BenchmarkRun>
bool run_failed(const BenchmarkRun& run) {
  if constexpr (requires { run.skipped; }) {
    return run.skipped != decltype(run.skipped){};
  } else {
    return run.error_occurred;
  }
}

// Prints the usual table, then each benchmark's real time as a multiple of the baseline's.
class RatioReporter : public benchmark::ConsoleReporter {
public:
  // Colours only on a terminal, so that a saved log stays plain text.
  RatioReporter() : ConsoleReporter(::isatty(STDOUT_FILENO) ? OO_ColorTabular : OO_Tabular) {}

  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
      if (run.run_type == Run::RT_Iteration && !run_failed(run)) {
        times_[run.run_name.function_name] = {run.GetAdjustedRealTime(), run.GetAdjustedCPUTime()};
      }
    }
  }
  void Finalize() override {
    ConsoleReporter::Finalize();
    const auto baseline = times_.find("baseline_durable_write");
    if (baseline == times_.end()) return;
    const double floor = baseline->second.real_ms;
    std::printf("\nstore file: %zu bytes, %d foods\n", store_bytes().size(), kFoods);
    std::printf("ratios to baseline_durable_write, real time %.3f ms (CPU %.3f ms):\n", floor, baseline->second.cpu_ms);
    for (const auto& [name, time] : times_) {
      if (name == baseline->first) continue;
      std::printf("  %-22s real %9.3f ms = %6.2fx   CPU %9.3f ms\n", name.c_str(), time.real_ms, time.real_ms / floor, time.cpu_ms);
    }
  }

private:
  struct Times {
    double real_ms;
    double cpu_ms;
  };
  std::map<std::string, Times> times_;
};

double load_average() {
  double load = 0;
  return ::getloadavg(&load, 1) == 1 ? load : -1;
}

double median(std::vector<double> samples) {
  std::sort(samples.begin(), samples.end());
  const std::size_t middle = samples.size() / 2;
  return samples.size() % 2 == 1 ? samples[middle] : (samples[middle - 1] + samples[middle]) / 2;
}

template <typename Step>
double milliseconds_of(Step step) {
  const auto start = std::chrono::steady_clock::now();
  step();
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

// One change's save (the page's save command after its set) against the floor, taking turns and
// reversing the order every other round, so that a slow stretch of the machine falls on both.
void compare_save_with_floor(int rounds) {
  ServiceWithStore store;
  ScratchDirectory floor_directory;
  store.call(StoreCommand::set, store.set_foods_arguments());
  const std::string save_arguments = store.save_arguments();
  std::vector<double> saves;
  std::vector<double> floors;
  const double load_before = load_average();
  for (int round = 0; round < rounds; ++round) {
    const auto save = [&] { saves.push_back(milliseconds_of([&] { store.call(StoreCommand::save, save_arguments); })); };
    const auto floor = [&] {
      floors.push_back(milliseconds_of([&] {
        if (!durable_write(floor_directory.path(), store_bytes())) throw std::runtime_error("the floor's write failed");
      }));
    };
    if (round % 2 == 0) {
      save();
      floor();
    } else {
      floor();
      save();
    }
  }
  const double load_after = load_average();
  const double save_median = median(saves);
  const double floor_median = median(floors);
  std::printf("\none change's durable save at %d foods against write + fsync + rename + directory fsync, %d rounds taken in turn:\n",
              kFoods, rounds);
  std::printf("  save  median %8.3f ms\n  floor median %8.3f ms\n  ratio of medians %.2fx; goal <= 1.50x; load average %.1f -> %.1f\n",
              save_median, floor_median, save_median / floor_median, load_before, load_after);
  if (const char* rows = std::getenv("FUELOG_BENCH_ROWS"); rows != nullptr && *rows != '\0') {
    std::ofstream out(rows, std::ios::app);
    out << "{\"interaction\": \"one change's durable save\", \"atScale\": \"10,000 foods\", "
        << "\"against\": \"write + fsync + rename + dir fsync\", \"scale\": " << save_median
        << ", \"twin\": " << floor_median << ", \"unit\": \"ms\", \"n\": " << rounds
        << ", \"goal\": 1.5, \"load\": {\"before\": " << load_before << ", \"after\": " << load_after << "}}\n";
  }
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  (void)store_bytes();  // built once, outside every timing
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  compare_save_with_floor(31);
  return 0;
}
