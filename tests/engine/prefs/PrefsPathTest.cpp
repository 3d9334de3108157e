/*
 * Checks which path DefaultPrefsPath builds from XDG_DATA_HOME, HOME and the product name, with
 * EnvVar setting both variables for one table row and restoring them before the next.
 */
#include <stdlib.h>

#include <gtest/gtest.h>
#include <optional>

#include "engine/prefs/PrefStore.h"

namespace {

// Sets or clears an environment variable for one scope.
class EnvVar {
 public:
  EnvVar(const char* name, const char* value) : name_(name) {
    // Copied before the change, since setenv may invalidate the pointer getenv gave.
    if (const char* old = ::getenv(name)) old_ = old;
    value ? ::setenv(name, value, 1) : ::unsetenv(name);
  }
  ~EnvVar() { old_ ? ::setenv(name_, old_->c_str(), 1) : ::unsetenv(name_); }

 private:
  const char* name_;
  std::optional<std::string> old_;
};

TEST(DefaultPrefsPath, FollowsXdgThenHome) {
  struct Case {
    const char* xdg;
    const char* home;
    const char* product;
    const char* expected;
  };
  // An empty or relative XDG_DATA_HOME counts as unset. The product must stay a single folder
  // name, so "../escape" becomes ".._escape" and ".." becomes "_..".
  const Case cases[] = {
      {"/data", "/home/u", "Skyline Stunts", "/data/Skyline Stunts/prefs.sqlite"},
      {nullptr, "/home/u", "Skyline Stunts", "/home/u/.local/share/Skyline Stunts/prefs.sqlite"},
      {"", "/home/u", "Game", "/home/u/.local/share/Game/prefs.sqlite"},
      {"relative/dir", "/home/u", "Game", "/home/u/.local/share/Game/prefs.sqlite"},
      {nullptr, nullptr, "Game", "Game/prefs.sqlite"},
      {"/data", nullptr, "../escape", "/data/.._escape/prefs.sqlite"},
      {"/data", nullptr, "..", "/data/_../prefs.sqlite"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.expected);
    EnvVar xdg("XDG_DATA_HOME", c.xdg);
    EnvVar home("HOME", c.home);
    EXPECT_EQ(sky::DefaultPrefsPath(c.product).string(), c.expected);
  }
}

}  // namespace
