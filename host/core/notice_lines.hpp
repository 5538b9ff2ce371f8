#pragma once
// What the notice bar above the page holds: one line per subject (a file that cannot be saved,
// a file recovered from its backup), the newest first. A failure stays until what it tells of
// is over (a save of that file succeeds); only informational lines can be dismissed. The bar
// shows a few lines and says how many more there are, so that it never takes the window.

#include <cstddef>
#include <string>
#include <vector>

namespace fuelog::host {

enum class NoticeKind {
  // Told once (a recovery, an import finished after a crash); the person may dismiss it.
  Info,
  // Lasts until it is resolved (a failed save); dismissing leaves it.
  Failure,
};

struct NoticeLine {
  std::string subject;
  std::string text;
  NoticeKind kind = NoticeKind::Info;
  // A failed save, which "Retry" tries again.
  bool retryable = false;
};

inline constexpr std::size_t kShownNoticeLines = 3;

class NoticeLines {
public:
  // The line of `subject` becomes `line` and the newest.
  void show(NoticeLine line);
  void clear(const std::string& subject);
  // Takes the informational lines away; failures stay.
  void dismiss();

  bool empty() const { return lines_.empty(); }
  // The lines to show, newest first, at most `at_most`.
  std::vector<NoticeLine> shown(std::size_t at_most = kShownNoticeLines) const;
  // "and 2 more" for the lines not shown; empty when all are.
  std::string more_text(std::size_t at_most = kShownNoticeLines) const;
  bool any_dismissable() const;
  bool any_retryable() const;

private:
  std::vector<NoticeLine> lines_;  // newest first
};

}  // namespace fuelog::host
