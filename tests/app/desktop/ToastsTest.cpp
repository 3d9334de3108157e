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

#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace sky::desktop {
namespace {

bool Overlap(const Rect& a, const Rect& b) {
  return std::min(a.x + a.width, b.x + b.width) > std::max(a.x, b.x) &&
         std::min(a.y + a.height, b.y + b.height) > std::max(a.y, b.y);
}

// The pop-up is what a see-through shade over the whole window has on top of it; an opaque
// screen (the level map) is a screen, not a pop-up, and with no shade there is none.
TEST(Toasts, ThePopupIsWhatIsDrawnOverTheLastShade) {
  Image shade, screen, box, menuButton;
  shade.color = {0, 0, 0, 0.63f};
  screen.color = {0.1f, 0.2f, 0.3f, 1};
  Text title, empty;
  title.text = "WELCOME!";
  auto at = [](Image* image, Text* text, Rect r) {
    Widget w;
    w.image = image;
    w.text = text;
    w.box = r;
    return w;
  };
  const Rect window{0, 0, 1280, 720};
  std::vector<Widget> widgets{at(&menuButton, nullptr, {20, 20, 250, 70}), at(&shade, nullptr, window),
                              at(&box, nullptr, {273, 153, 734, 414}), at(nullptr, &title, {300, 450, 680, 60}),
                              at(nullptr, &empty, {0, 0, 1280, 20})};
  std::optional<Rect> popup = PopupBox(widgets, 1280, 720);
  ASSERT_TRUE(popup);
  EXPECT_EQ(*popup, (Rect{273, 153, 734, 414}));
  EXPECT_FALSE(PopupBox({widgets[0]}, 1280, 720));
  EXPECT_FALSE(PopupBox({at(&screen, nullptr, window), widgets[2]}, 1280, 720));
}

// Over a pop-up the toast takes the taller band beside it, at every window shape; with none it
// sits where it always has, between the menu's title and its buttons.
TEST(Toasts, TheToastKeepsClearOfThePopup) {
  struct Case {
    int w, h;
    Rect popup;  // bottom-left origin
  } cases[] = {
      {1280, 720, {273, 153, 734, 414}},  // the welcome offer, 16:9
      {1024, 768, {219, 219, 586, 330}},  // 4:3
      {1680, 720, {473, 153, 734, 414}},  // 21:9
      {720, 1280, {154, 524, 412, 232}},  // upright
      {1280, 720, {273, 300, 734, 400}},  // high up: the band below is the taller
  };
  for (const Case& c : cases) {
    Rect box = ToastBox(c.w, c.h, c.popup);
    SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
    EXPECT_FALSE(Overlap(box, c.popup));
    EXPECT_GE(box.x, 0);
    EXPECT_GE(box.y, 0);
    EXPECT_LE(box.x + box.width, float(c.w));
    EXPECT_LE(box.y + box.height, float(c.h));
  }
  Rect above = ToastBox(1280, 720, cases[0].popup);
  EXPECT_NEAR(above.y, 611.5f, 0.01f) << "centred in the 153 pixels above the box";
  EXPECT_NEAR(above.height, 64, 0.01f);
  EXPECT_LT(ToastBox(1280, 720, cases[4].popup).y, 300);
  Rect free = ToastBox(1280, 720, std::nullopt);
  EXPECT_NEAR(free.y, 381.6f, 0.01f);
  EXPECT_NEAR(free.width, 733.33f, 0.01f);
}

}  // namespace
}  // namespace sky::desktop
