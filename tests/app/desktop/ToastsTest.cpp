// The window's toasts: one at a time, each for its seconds, fading, with no pile-up.
#include <gtest/gtest.h>

#include "app/desktop/Toasts.h"

namespace sky::desktop {
namespace {

TEST(Toasts, ShowOneAfterAnotherForTheirTime) {
  Toasts t;
  EXPECT_EQ(t.Current(), nullptr);
  EXPECT_EQ(t.Alpha(), 0);
  t.Push("Invitation copied");
  t.Push("Come back for your daily reward!");
  ASSERT_NE(t.Current(), nullptr);
  EXPECT_EQ(*t.Current(), "Invitation copied");
  EXPECT_EQ(t.Alpha(), 0) << "fades in";
  t.Update(0.125);
  EXPECT_DOUBLE_EQ(t.Alpha(), 0.5);
  t.Update(1);
  EXPECT_DOUBLE_EQ(t.Alpha(), 1);
  t.Update(1.75);  // 2.875 s: fading out
  EXPECT_DOUBLE_EQ(t.Alpha(), 0.5);
  t.Update(0.125);
  ASSERT_NE(t.Current(), nullptr);
  EXPECT_EQ(*t.Current(), "Come back for your daily reward!");
  t.Update(3);
  EXPECT_EQ(t.Current(), nullptr);
  t.Update(-5);  // a clock that goes back changes nothing
  EXPECT_EQ(t.Current(), nullptr);
}

TEST(Toasts, RepeatsAndFloodsDoNotPileUp) {
  Toasts t;
  t.Push("");
  EXPECT_EQ(t.Pending(), 0u);
  t.Push("Saved progress can't be written");
  t.Push("Saved progress can't be written");
  EXPECT_EQ(t.Pending(), 1u);
  for (int i = 0; i < 20; ++i) t.Push("reminder " + std::to_string(i));
  EXPECT_EQ(t.Pending(), Toasts::kMaxQueued);
  EXPECT_EQ(*t.Current(), "Saved progress can't be written") << "the one on screen stays";
  t.Update(Toasts::kSeconds);
  EXPECT_EQ(*t.Current(), "reminder 13") << "the newest wait";
}

}  // namespace
}  // namespace sky::desktop

namespace sky::desktop {
namespace {

// However long or many-lined a message, a toast shows one line of it, cut with an ellipsis.
TEST(Toasts, LongOrManyLinedTextIsCutToOneLine) {
  const std::pair<std::string, std::string> rows[] = {
      {"Saved.", "Saved."},
      {std::string(200000, 'x'), std::string(160, 'x') + "\u2026"},
      {"Reminder: come back\nsecond line\nthird", "Reminder: come back\u2026"},
      {"line one\r\nline two", "line one\u2026"},
      {std::string(159, 'a') + " bcd", std::string(159, 'a') + "\u2026"},
      {std::string(158, 'a') + "\u00e9\u00e9\u00e9",
       std::string(158, 'a') + "\u00e9\u00e9\u2026"},  // never half a letter
  };
  for (const auto& [text, shown] : rows) {
    Toasts t;
    t.Push(text);
    ASSERT_NE(t.Current(), nullptr);
    EXPECT_EQ(*t.Current(), shown) << text.substr(0, 40);
  }
}

}  // namespace
}  // namespace sky::desktop
