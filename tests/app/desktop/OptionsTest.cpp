// The player's settings file: hand-edited files with mistakes keep the default of what is wrong,
// name it, and apply the rest; a save killed at any step leaves the old file or the new one.
#include <unistd.h>

#include <gtest/gtest.h>
#include <sys/wait.h>

#include "app/desktop/Options.h"
#include "engine/app/SafeFile.h"
#include "tests/support/TempDir.h"

namespace sky::desktop {
namespace {

// Ends each problem with a newline, so a search for a fragment cannot match across two
// neighbouring problems.
std::string Joined(const std::vector<std::string>& lines) {
  std::string s;
  for (const std::string& l : lines) s += l + "\n";
  return s;
}

// One set of checks follows each case, so a case must leave the checked settings out or give them
// wrong values, unless the file is refused as a whole.
TEST(OptionsFile, HostileFilesNameTheProblemAndKeepDefaults) {
  // Sound as it stands; the truncated case takes the first 31 of its 63 characters, ending right
  // after "fieldOfView":. The cut text still holds a finished "vsync": false, yet vsync must stay
  // true below, so nothing is taken from a file that does not parse.
  const std::string whole = R"({"vsync": false, "fieldOfView": 75, "keys": {"restart": ["F"]}})";
  struct Case {
    const char* what;
    std::string text;                // written to settings.json; "<dir>" makes it a folder
    std::vector<std::string> named;  // each appears in the problems
    bool restApplied;                // fullscreen true / frame cap 144 from the same file took
  } cases[] = {
      {"unknown key", R"({"turbo": true, "fullscreen": true, "frameCap": 144})", {"'turbo'"}, true},
      {"unknown action", R"({"keys": {"jump": ["J"]}, "fullscreen": true, "frameCap": 144})", {"'keys.jump'"}, true},
      {"wrong type", R"({"vsync": "yes", "fullscreen": true, "frameCap": 144})", {"'vsync'", "kept true"}, true},
      {"out of range",
       R"({"padDeadZone": 0.9, "fieldOfView": 200, "fullscreen": true, "frameCap": 144})",
       {"'padDeadZone'", "kept 0.15", "'fieldOfView'", "kept 60"},
       true},
      {"not a frame cap", R"({"frameCap": 75})", {"'frameCap'", "kept 60"}, false},
      {"key taken by another action",
       R"({"keys": {"restart": ["Backspace"]}, "fullscreen": true, "frameCap": 144})",
       {"'keys.restart'", "Backspace is already Reset to checkpoint", "kept R"},
       true},
      {"pad button taken",
       R"({"pad": {"camera": "a"}, "fullscreen": true, "frameCap": 144})",
       {"'pad.camera'", "already Rewind", "kept y"},
       true},
      {"no such key",
       R"({"keys": {"pause": ["Nokey"]}, "fullscreen": true, "frameCap": 144})",
       {"'keys.pause'", "kept Escape"},
       true},
      {"reserved key",
       R"({"keys": {"camera": ["F12"]}, "fullscreen": true, "frameCap": 144})",
       {"'keys.camera'", "kept C"},
       true},
      {"truncated", whole.substr(0, whole.size() / 2), {"settings.json", "not readable"}, false},
      {"empty", "", {"settings.json", "empty"}, false},
      {"not an object", "[1, 2]", {"settings.json"}, false},
      {"a directory", "<dir>", {"settings.json", "not a file"}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    skytest::TempDir dir;
    auto file = dir / "settings.json";
    if (c.text == "<dir>")
      std::filesystem::create_directories(file);
    else
      skytest::WriteBytes(file, c.text);
    OptionsLoad got = LoadOptions(file);
    ASSERT_FALSE(got.problems.empty());
    for (const std::string& n : c.named)
      EXPECT_NE(Joined(got.problems).find(n), std::string::npos) << Joined(got.problems);
    const Options& o = got.options;
    // What was wrong kept its default.
    EXPECT_TRUE(o.vsync);
    EXPECT_FLOAT_EQ(o.padDeadZone, 0.15f);
    EXPECT_FLOAT_EQ(o.fieldOfView, 60.f);
    EXPECT_EQ(o.bindings.Key(Action::Restart, 0), SDLK_r);
    EXPECT_EQ(o.bindings.Key(Action::Pause, 0), SDLK_ESCAPE);
    EXPECT_EQ(o.bindings.Key(Action::Camera, 0), SDLK_c);
    EXPECT_EQ(o.bindings.Pad(Action::Camera), SDL_CONTROLLER_BUTTON_Y);
    EXPECT_EQ(o.fullscreen, c.restApplied);
    // A cap of 75 is refused although it lies between 60 and 144, which are both valid: the cap is
    // not checked as a plain range.
    EXPECT_EQ(o.frameCap, c.restApplied ? 144 : 60);
  }
}

TEST(OptionsFile, AGoodFileIsTakenWholeAndSavesBackTheSame) {
  skytest::TempDir dir;
  auto file = dir / "settings.json";
  skytest::WriteBytes(file, R"({
    "keys": {"accelerate": ["I", "Up"], "restart": ["F5"], "fly_camera": []},
    "pad": {"rewind": "rightshoulder", "fly_camera": ""},
    "padDeadZone": 0.25, "fullscreen": true, "vsync": false, "frameCap": 0,
    "shadows": "low", "antiAliasing": "4x", "cameraDistance": 12, "fieldOfView": 80,
    "window": {"x": 40, "y": 30, "width": 1600, "height": 900}})");
  OptionsLoad got = LoadOptions(file);
  EXPECT_TRUE(got.problems.empty()) << Joined(got.problems);
  const Options& o = got.options;
  EXPECT_EQ(o.bindings.Key(Action::Accelerate, 0), SDLK_i);
  EXPECT_EQ(o.bindings.Key(Action::Accelerate, 1), SDLK_UP);
  EXPECT_EQ(o.bindings.Key(Action::Restart, 0), SDLK_F5);
  // An empty list is a valid choice, not a mistake: it leaves the action without a key, and the
  // load reports no problem.
  EXPECT_EQ(o.bindings.Key(Action::FlyCamera, 0), SDLK_UNKNOWN);
  EXPECT_EQ(o.bindings.Pad(Action::Rewind), SDL_CONTROLLER_BUTTON_RIGHTSHOULDER);
  EXPECT_EQ(o.bindings.Pad(Action::FlyCamera), SDL_CONTROLLER_BUTTON_INVALID);
  EXPECT_FLOAT_EQ(o.padDeadZone, 0.25f);
  EXPECT_TRUE(o.fullscreen);
  EXPECT_FALSE(o.vsync);
  EXPECT_EQ(o.frameCap, 0);
  EXPECT_EQ(o.quality.shadows, ShadowQuality::Low);
  EXPECT_EQ(o.quality.msaaSamples, 4);
  EXPECT_FLOAT_EQ(o.cameraDistance, 12.f);
  EXPECT_FLOAT_EQ(o.fieldOfView, 80.f);
  EXPECT_TRUE(o.window.known);
  EXPECT_EQ(o.window.width, 1600);
  EXPECT_EQ(o.window.y, 30);

  auto again = dir / "again.json";
  ASSERT_EQ(SaveOptions(again, o), "");
  OptionsLoad back = LoadOptions(again);
  EXPECT_TRUE(back.problems.empty()) << Joined(back.problems);
  // Compares the JSON text of both, so a setting takes part here only if OptionsJson writes it.
  EXPECT_EQ(OptionsJson(back.options), OptionsJson(o));
  EXPECT_NE(skytest::ReadBytes(again).find("\"padDeadZone\": 0.25,"), std::string::npos) << skytest::ReadBytes(again);
}

// Only shadows the player's file names hold against the renderer's pick for its GPU.
TEST(OptionsFile, ShadowsAreChosenOnlyWhenTheFileNamesThem) {
  // The word medium is no shadow name, so that file mentions the setting without choosing it and
  // counts the same as one that leaves shadows out.
  const std::pair<const char*, bool> cases[] = {{R"({"shadows": "low"})", true},
                                                {R"({"shadows": "high"})", true},
                                                {R"({"vsync": false})", false},
                                                {R"({"shadows": "medium"})", false},
                                                {"{}", false}};
  for (auto [text, chosen] : cases)
    EXPECT_EQ(ParseOptions(text, "settings.json").options.shadowsChosen, chosen) << text;
}

// An empty file is a problem above; one that does not exist is not, and gives the same options as
// a fresh Options.
TEST(OptionsFile, AMissingFileIsDefaultsWithoutAWord) {
  skytest::TempDir dir;
  OptionsLoad got = LoadOptions(dir / "settings.json");
  EXPECT_TRUE(got.problems.empty());
  EXPECT_EQ(OptionsJson(got.options), OptionsJson(Options{}));
}

TEST(OptionsFile, ASaveKilledAtAnyStepLeavesTheOldFileOrTheNew) {
  skytest::TempDir dir;
  auto file = dir / "skyline-stunts" / "settings.json";
  Options before, after;
  after.vsync = false;
  after.fieldOfView = 85;
  int steps = 0;
  SetWriteStepHook([&](WriteStep, size_t) { ++steps; });
  ASSERT_EQ(SaveOptions(file, before), "");
  // Must be cleared before the loop: the parent saves again in each pass, and a hook still
  // counting would raise steps faster than stop, so the loop would never end.
  SetWriteStepHook({});
  ASSERT_GT(steps, 4);
  int sawOld = 0, sawNew = 0;
  // Stop 0 ends the child at its first step. At stop == steps, a save of the counted length runs
  // through and gives the new file.
  for (int stop = 0; stop <= steps; ++stop) {
    SCOPED_TRACE("stopped before step " + std::to_string(stop));
    // Puts the old settings back, since the last child may have left the new ones.
    ASSERT_EQ(SaveOptions(file, before), "");
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      int seen = 0;
      // Set in the child alone, so the parent's saves are not cut off. _exit ends the process at
      // once, without flushing stdio buffers or running destructors, much as a kill would.
      SetWriteStepHook([&](WriteStep, size_t) {
        if (seen++ == stop) _exit(0);
      });
      SaveOptions(file, after);
      // The child must end here; going on would run the parent's checks and the rest of the tests
      // in a second process.
      _exit(0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    OptionsLoad got = LoadOptions(file);
    ASSERT_TRUE(got.problems.empty()) << Joined(got.problems);
    std::string json = OptionsJson(got.options);
    ASSERT_TRUE(json == OptionsJson(before) || json == OptionsJson(after)) << json;
    (json == OptionsJson(before) ? sawOld : sawNew)++;
  }
  // Both outcomes must turn up: with only one seen, the stops would not have fallen on both sides
  // of the change from old to new.
  EXPECT_GT(sawOld, 2);
  EXPECT_GE(sawNew, 1);
}

}  // namespace
}  // namespace sky::desktop
