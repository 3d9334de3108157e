// What the window shows when a scene cannot be loaded: which file, line and key, and a button
// back to the menu (or, when the menu itself is what failed, out of the game).
#pragma once
#include <filesystem>
#include <string>
#include <vector>

#include "engine/ui/RectTransform.h"

namespace sky::desktop {

class ErrorScreen {
 public:
  // `failure` is the loader's line ("Scene 'Gameplay' failed to load: courses/x.json: ...").
  void Show(const std::string& failure, const std::filesystem::path& contentRoot);
  void Hide() { lines_.clear(); }
  bool Visible() const { return !lines_.empty(); }
  // Whether the button leads back to the menu; otherwise it quits.
  bool BackToMenu() const { return backToMenu_; }

  const std::vector<std::string>& Lines() const { return lines_; }
  const std::string& ButtonText() const { return button_; }
  // In drawable pixels for a `w` x `h` drawable, y up (as the renderer draws).
  Rect Panel(int w, int h) const;
  Rect Button(int w, int h) const;

  // "courses/course05.json" and "timeBudget" out of a loader line; empty when not found.
  static std::string FileOf(const std::string& failure);
  static std::string KeyOf(const std::string& failure);
  // The 1-based line of `file` on which `"key"` first appears, 0 when it does not.
  static int LineOf(const std::filesystem::path& file, const std::string& key);

 private:
  std::vector<std::string> lines_;
  std::string button_;
  bool backToMenu_ = true;
};

}  // namespace sky::desktop
