/*
 * Reads a whole regular file into memory under a size limit. The limit is applied twice: to the
 * size fstat reports, before any memory is taken for the content, and again to the bytes actually
 * read, since the file can change in between. Both checks use the open descriptor, so they concern
 * the same file even if the path is renamed meanwhile.
 */
#include "exchange/input_file.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <system_error>

#include "store/unique_fd.hpp"

namespace fuelog::exchange {
namespace {

std::string system_error_text(int error) { return std::system_category().message(error); }

std::string size_text(std::size_t bytes) {
  // Whole mebibytes, rounded down: 2621440 bytes read as "2 MiB".
  constexpr std::size_t kMebibyte = 1024 * 1024;
  if (bytes >= kMebibyte) return std::to_string(bytes / kMebibyte) + " MiB";
  return std::to_string(bytes) + " bytes";
}

}  // namespace

Result<std::string> read_input_file(const std::string& path, std::size_t largest) {
  // O_NONBLOCK: a FIFO under the chosen name must not stall the program.
  const store::UniqueFd file(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
  if (!file.valid()) return Unexpected(path + " cannot be opened: " + system_error_text(errno));
  struct stat status {};
  if (::fstat(file.get(), &status) != 0) return Unexpected(path + " cannot be read: " + system_error_text(errno));
  if (!S_ISREG(status.st_mode)) return Unexpected(path + " is not a file");
  if (static_cast<std::size_t>(status.st_size) > largest) {
    return Unexpected(path + " is " + size_text(static_cast<std::size_t>(status.st_size)) +
                      "; a file to import holds at most " + size_text(largest));
  }
  std::string bytes;
  bytes.resize(static_cast<std::size_t>(status.st_size));
  std::size_t filled = 0;
  for (;;) {
    // One byte more than allowed shows a file that grew while it was read.
    if (filled == bytes.size()) bytes.resize(std::min(largest + 1, bytes.size() + 65536));
    const ssize_t count = ::read(file.get(), bytes.data() + filled, bytes.size() - filled);
    if (count < 0) {
      if (errno == EINTR) continue;
      return Unexpected(path + " cannot be read: " + system_error_text(errno));
    }
    if (count == 0) break;
    filled += static_cast<std::size_t>(count);
    if (filled > largest) {
      return Unexpected(path + " grew beyond " + size_text(largest) + " while it was read; a file to import holds at most " +
                        size_text(largest));
    }
  }
  // Cuts off the unused tail, also when the file shrank after fstat.
  bytes.resize(filled);
  return bytes;
}

}  // namespace fuelog::exchange
