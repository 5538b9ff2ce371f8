/*
 * A move-only holder in which -1 means empty: moving leaves the source at -1, so one holder at a
 * time answers for the descriptor.
 */
#pragma once
// Owns one file descriptor and closes it exactly once.

#include <unistd.h>

#include <utility>

namespace fuelog::host {

class UniqueFd {
public:
  UniqueFd() = default;
  explicit UniqueFd(int fd) : fd_(fd) {}
  UniqueFd(UniqueFd&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
  UniqueFd& operator=(UniqueFd&& other) noexcept {
    if (this != &other) {
      reset();
      fd_ = std::exchange(other.fd_, -1);
    }
    return *this;
  }
  UniqueFd(const UniqueFd&) = delete;
  UniqueFd& operator=(const UniqueFd&) = delete;
  ~UniqueFd() { reset(); }

  int get() const { return fd_; }
  bool valid() const { return fd_ >= 0; }

  void reset() {
    // The field is emptied before closing, so a repeated reset() does nothing; 0 counts as open.
    if (int fd = std::exchange(fd_, -1); fd >= 0) ::close(fd);
  }

private:
  int fd_ = -1;
};

}  // namespace fuelog::host
