// The window's screen for a scene that failed to load: the file, line and key it names, and
// where its button leads.
#include <fstream>
#include <gtest/gtest.h>

#include "app/desktop/ErrorScreen.h"
#include "tests/support/TempDir.h"

namespace sky::desktop {
namespace {

// One message from the loader with the summary line and button the screen must derive from it.
struct Failure {
  const char* name;
  const char* line;   // the loader's line
  const char* where;  // the screen's second line
  // False only for the row where the menu scene itself fails; the button then reads QUIT.
  bool backToMenu;
};

const Failure failures[] = {
    {"NegativeTimeBudget",
     "Scene 'Gameplay' failed to load: courses/course01.json: Course01: RacingLine.timeBudget: must be from 1 to 3600, "
     "not -5",
     "File: courses/course01.json, line 3, key: timeBudget", true},
    {"OneWaypoint",
     "Scene 'Gameplay' failed to load: courses/course01.json: Course01: RacingLine: RacingLine.waypoints: needs at "
     "least two",
     "File: courses/course01.json, line 2, key: waypoints", true},
    {"HugeVehicleMass",
     "Scene 'Gameplay' failed to load: vehicles/vehicle01.json: Vehicle01: VehicleController.mass: must be from 50 to "
     "50000, not 1e+30",
     "File: vehicles/vehicle01.json, line 2, key: mass", true},
    {"FarPosition",
     "Scene 'Gameplay' failed to load: courses/course01.json: Course01/Track/Deck01: position: [1e+38,55.0,-7.5] lies "
     "more than 100 km from the origin",
     "File: courses/course01.json, line 4, key: position", true},
    {"SplashVideoTooLong",
     "Scene 'Splash' failed to load: scenes/splash.json: Splash/Video: VideoPlayer.length: must be from 0 to 600, not "
     "1e+30",
     "File: scenes/splash.json, line 2, key: length", true},
    {"MenuItselfBroken",
     "Scene 'Main Menu' failed to load: scenes/menu.json: not valid JSON: parse error at line 7, column 3",
     "File: scenes/menu.json", false},
};

class ErrorScreenTest : public ::testing::TestWithParam<Failure> {
 protected:
  void SetUp() override {
    // std::ofstream does not create folders, so without these the writes below would fail
    // silently.
    std::filesystem::create_directories(dir_ / "courses");
    std::filesystem::create_directories(dir_ / "vehicles");
    std::filesystem::create_directories(dir_ / "scenes");
    std::ofstream(dir_ / "courses/course01.json")
        << "{\n \"waypoints\": [],\n \"timeBudget\": -5,\n \"position\": [1e38, 55, -7.5]\n}\n";
    std::ofstream(dir_ / "vehicles/vehicle01.json") << "{\n \"mass\": 1e30\n}\n";
    std::ofstream(dir_ / "scenes/splash.json") << "{\n \"length\": 1e30\n}\n";
  }
  skytest::TempDir dir_;
};

TEST_P(ErrorScreenTest, NamesFileLineAndKeyAndOffersTheWayBack) {
  ErrorScreen screen;
  EXPECT_FALSE(screen.Visible());
  screen.Show(GetParam().line, dir_.Path());
  ASSERT_TRUE(screen.Visible());
  // Stops the test if lines are missing, since the indexing below would read past the end.
  ASSERT_GE(screen.Lines().size(), 3u);
  EXPECT_EQ(screen.Lines()[0], "This part of the game could not be loaded");
  EXPECT_EQ(screen.Lines()[1], GetParam().where);
  EXPECT_EQ(screen.BackToMenu(), GetParam().backToMenu);
  EXPECT_EQ(screen.ButtonText(), GetParam().backToMenu ? "BACK TO MENU" : "QUIT");
  for (const std::string& l : screen.Lines()) EXPECT_LE(l.size(), 70u) << l;
  // The button sits inside the panel, whatever the window's shape.
  for (auto [w, h] : {std::pair{1280, 720}, {720, 1280}, {3840, 1080}}) {
    Rect p = screen.Panel(w, h), b = screen.Button(w, h);
    EXPECT_TRUE(p.x >= 0 && p.y >= 0 && p.x + p.width <= float(w) && p.y + p.height <= float(h)) << w << "x" << h;
    // Strict comparisons: the button may not touch the panel's edge, while the panel may touch the
    // window's.
    EXPECT_TRUE(b.x > p.x && b.y > p.y && b.x + b.width < p.x + p.width && b.y + b.height < p.y + p.height)
        << w << "x" << h;
  }
  screen.Hide();
  EXPECT_FALSE(screen.Visible());
}

// The name column becomes part of the test name, so it must be unique and free of spaces and
// punctuation.
INSTANTIATE_TEST_SUITE_P(Failures, ErrorScreenTest, ::testing::ValuesIn(failures),
                         [](const auto& p) { return std::string(p.param.name); });

}  // namespace
}  // namespace sky::desktop
