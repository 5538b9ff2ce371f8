/*
 * Checks which notice lines are visible after a series of show, dismiss and clear calls. The small
 * builders make lines whose subject comes from a file name, and texts() reduces the visible ones
 * to their wording, so that a comparison covers order as well as content. The subject ties the
 * calls together: showing it again replaces its line, and clearing it takes the line away.
 */
#include "host/core/notice_lines.hpp"

#include <gtest/gtest.h>

namespace fuelog::host {
namespace {

std::vector<std::string> texts(const NoticeLines& lines) {
  std::vector<std::string> shown;
  for (const NoticeLine& line : lines.shown()) shown.push_back(line.text);
  return shown;
}

// The subject is "saving " plus the file name; clear() must be given exactly this string to find
// the line again.
NoticeLine failure(const std::string& file) {
  return {"saving " + file, "could not save " + file, NoticeKind::Failure, true};
}

NoticeLine recovery(const std::string& file) { return {"recovered " + file, file + " was recovered", NoticeKind::Info}; }

TEST(NoticeLines, ShowsOneLinePerSubjectNewestFirstAndAtMostThree) {
  NoticeLines lines;
  lines.show(recovery("foods.json"));
  lines.show(failure("meals.json"));
  lines.show(failure("targets.json"));
  EXPECT_EQ(texts(lines), (std::vector<std::string>{"could not save targets.json", "could not save meals.json",
                                                    "foods.json was recovered"}));
  // Three subjects fill the three places exactly, so nothing is left to count.
  EXPECT_EQ(lines.more_text(), "");
  // A later line of a subject takes the earlier one's place, as the newest.
  lines.show({"saving meals.json", "could not save meals.json again", NoticeKind::Failure, true});
  EXPECT_EQ(texts(lines).front(), "could not save meals.json again");
  EXPECT_EQ(lines.shown().size(), 3U);
  lines.show(failure("history/2026-03.json"));
  lines.show(failure("history/2026-02.json"));
  EXPECT_EQ(texts(lines), (std::vector<std::string>{"could not save history/2026-02.json",
                                                    "could not save history/2026-03.json",
                                                    "could not save meals.json again"}));
  // Five subjects are held by now and three are shown; targets.json and foods.json make up the 2.
  EXPECT_EQ(lines.more_text(), "and 2 more");
}

TEST(NoticeLines, DismissLeavesTheFailuresThatAreNotResolved) {
  NoticeLines lines;
  lines.show(failure("meals.json"));
  lines.show(recovery("foods.json"));
  EXPECT_TRUE(lines.any_dismissable());
  EXPECT_TRUE(lines.any_retryable());
  lines.dismiss();
  EXPECT_EQ(texts(lines), (std::vector<std::string>{"could not save meals.json"}));
  EXPECT_FALSE(lines.any_dismissable());
  // A save that succeeds resolves its failure, and the bar is empty.
  lines.clear("saving meals.json");
  EXPECT_TRUE(lines.empty());
  EXPECT_FALSE(lines.any_retryable());
  // Clearing a subject that has no line changes nothing.
  lines.clear("saving meals.json");
  EXPECT_TRUE(lines.empty());
}

}  // namespace
}  // namespace fuelog::host
