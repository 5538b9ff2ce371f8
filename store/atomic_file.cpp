#include "store/atomic_file.hpp"

#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdint>
#include <random>

#include "store/store_paths.hpp"

namespace fuelog::store {
namespace {

constexpr std::size_t kTemporarySuffixDigits = 16;

std::string random_hex_suffix() {
  // Unique within the process by the counter, across processes by the random start.
  static std::atomic<std::uint64_t> counter{std::random_device{}() ^ (static_cast<std::uint64_t>(::getpid()) << 32)};
  std::uint64_t value = counter.fetch_add(0x9E3779B97F4A7C15ULL);
  value ^= value >> 29;
  std::string digits(kTemporarySuffixDigits, '0');
  for (std::size_t i = 0; i < kTemporarySuffixDigits; ++i) {
    digits[kTemporarySuffixDigits - 1 - i] = "0123456789abcdef"[value & 0xF];
    value >>= 4;
  }
  return digits;
}

// Writes an open new file and gives it its permission bits, then flushes both: bits set after
// the flush could be lost with a power cut while the renamed file survives.
OsResult<void> fill(FileSystem& file_system, const UniqueFd& file, std::string_view bytes,
                    std::optional<mode_t> mode) {
  if (auto written = file_system.write_all(file.get(), bytes); !written) return written;
  if (mode) {
    if (auto set = file_system.set_mode(file.get(), *mode); !set) return set;
  }
  return file_system.sync(file.get());
}

}  // namespace

std::string temporary_name_prefix(std::string_view file_name) { return "." + std::string(file_name) + ".tmp-"; }

bool is_temporary_of(std::string_view entry_name, std::string_view file_name) {
  const std::string prefix = temporary_name_prefix(file_name);
  if (entry_name.size() != prefix.size() + kTemporarySuffixDigits || !entry_name.starts_with(prefix)) {
    return false;
  }
  for (const char c : entry_name.substr(prefix.size())) {
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
  }
  return true;
}

OsResult<void> replace_file(FileSystem& file_system, const std::string& path, std::string_view bytes,
                                std::optional<mode_t> mode) {
  const std::string directory = parent_directory(path).value_or("/");
  std::string temporary_path;
  OsResult<UniqueFd> created = Unexpected(os_error(EEXIST));  // until a name is free
  for (int attempt = 0; attempt < 16 && failed_with(created, EEXIST); ++attempt) {
    temporary_path = directory + "/" + temporary_name_prefix(file_name(path)) + random_hex_suffix();
    created = file_system.create_exclusive(temporary_path);
  }
  if (!created) return Unexpected(created.error());

  UniqueFd temporary = *std::move(created);
  OsResult<void> written = fill(file_system, temporary, bytes, mode);
  temporary.reset();
  if (written) written = file_system.rename(temporary_path, path);
  if (!written) {
    (void)file_system.remove(temporary_path);
    return Unexpected(written.error());
  }
  // The rename is durable only once the directory entry is on disk.
  return file_system.sync_directory(directory);
}

OsResult<void> create_file_exclusively(FileSystem& file_system, const std::string& path, std::string_view bytes,
                                       std::optional<mode_t> mode) {
  OsResult<UniqueFd> created = file_system.create_exclusive(path);
  if (!created) return Unexpected(created.error());
  UniqueFd file = *std::move(created);
  OsResult<void> written = fill(file_system, file, bytes, mode);
  file.reset();
  if (!written) (void)file_system.remove(path);
  return written;
}

}  // namespace fuelog::store
