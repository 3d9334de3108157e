// Where the binaries find their content and font: the player's folder, the installed one beside
// the binary, the source tree only for a binary in the build folder.
#include <gtest/gtest.h>

#include "app/boot/ContentPath.h"
#include "app/desktop/FontLookup.h"
#include "tests/support/TempDir.h"

namespace sky {
namespace {

namespace fs = std::filesystem;

class ContentPath : public ::testing::Test {
 public:
  void SetUp() override {
    fs::create_directories(dir / "usr/games");
    fs::create_directories(dir / "usr/share/skyline-stunts/scenes");
    fs::create_directories(dir / "build/bin");
    fs::create_directories(dir / "src/content/scenes");
    fs::create_directories(dir / "empty/bin");
    fs::create_directories(dir / "empty/share/skyline-stunts");  // no scenes/: not content
  }
  fs::path P(const char* rel) { return dir / rel; }
  skytest::TempDir dir;
};

TEST_F(ContentPath, EachPlaceInTurn) {
  struct Case {
    const char* what;
    const char* given;
    const char* exeDir;
    const char* expected;
  } cases[] = {
      {"the player's folder wins", "mine", "usr/games", "mine"},
      {"installed beside the binary", "", "usr/games", "usr/share/skyline-stunts"},
      {"the source tree from the build folder", "", "build/bin", "src/content"},
      // An installed copy with its content gone names the installed folder, never the source tree.
      {"installed but empty", "", "empty/bin", "empty/share/skyline-stunts"},
  };
  for (const Case& c : cases) {
    fs::path given = *c.given ? P(c.given) : fs::path();
    fs::path got = FindContentRoot(given, P(c.exeDir), P("build/bin"), P("src/content"));
    EXPECT_EQ(got.lexically_normal(), P(c.expected).lexically_normal()) << c.what;
  }
}

TEST(FontLookup, FindsATrueTypeFileThatExists) {
  fs::path font = desktop::FindFont();
  EXPECT_TRUE(fs::is_regular_file(font)) << font;
  EXPECT_NE(font.filename().string().find("DejaVuSans"), std::string::npos) << font;
  // A family nobody has falls back to the bundled file rather than to some other font.
  EXPECT_EQ(desktop::FindFont("No Such Family Anywhere"), fs::path(desktop::kBundledFont));
}

}  // namespace
}  // namespace sky
