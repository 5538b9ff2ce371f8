/*
 * Keeps the notices in one vector, newest first, with one line per subject because show clears the
 * subject's old line before it inserts the new one.
 */
#include "host/core/notice_lines.hpp"

#include <algorithm>

namespace fuelog::host {

void NoticeLines::show(NoticeLine line) {
  // Must come before the move below, which would leave line.subject unspecified.
  clear(line.subject);
  lines_.insert(lines_.begin(), std::move(line));
}

void NoticeLines::clear(const std::string& subject) {
  std::erase_if(lines_, [&](const NoticeLine& line) { return line.subject == subject; });
}

void NoticeLines::dismiss() {
  std::erase_if(lines_, [](const NoticeLine& line) { return line.kind == NoticeKind::Info; });
}

std::vector<NoticeLine> NoticeLines::shown(std::size_t at_most) const {
  // The smaller of the two numbers keeps the end iterator inside the vector when there are fewer
  // lines than `at_most`.
  return {lines_.begin(), lines_.begin() + static_cast<std::ptrdiff_t>(std::min(at_most, lines_.size()))};
}

std::string NoticeLines::more_text(std::size_t at_most) const {
  // Five lines with `at_most` 3 give "and 2 more"; this fits the bar only if shown was given the
  // same number.
  if (lines_.size() <= at_most) return "";
  return "and " + std::to_string(lines_.size() - at_most) + " more";
}

bool NoticeLines::any_dismissable() const {
  return std::any_of(lines_.begin(), lines_.end(), [](const NoticeLine& line) { return line.kind == NoticeKind::Info; });
}

bool NoticeLines::any_retryable() const {
  return std::any_of(lines_.begin(), lines_.end(), [](const NoticeLine& line) { return line.retryable; });
}

}  // namespace fuelog::host
