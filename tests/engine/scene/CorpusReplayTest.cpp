// Replays every scene-loader fuzz input kept in fuzz/corpus/scene: each must load or report.
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>

#include "engine/core/CoreTypes.h"
#include "engine/core/Reflection.h"
#include "engine/scene/SceneLoader.h"

namespace sky {
namespace {

// Engine, loader and scene are made anew for each input, so nothing left in them by one file can
// hide or cause a failure in the next.
TEST(SceneCorpusReplay, EveryInputLoadsOrReports) {
  RegisterCoreTypes(Registry::Get());
  std::filesystem::path dir = std::filesystem::path(SKY_SOURCE_DIR) / "fuzz/corpus/scene";
  ASSERT_TRUE(std::filesystem::is_directory(dir));
  int files = 0;
  for (auto& entry : std::filesystem::directory_iterator(dir)) {
    std::ifstream in(entry.path(), std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    Engine engine;
    SceneLoader loader(std::filesystem::path(SKY_SOURCE_DIR) / "content");
    Scene scene("replay", 0);
    std::string error;
    bool ok = loader.BuildFromText(engine, scene, ss.str(), entry.path().filename().string(), &error);
    // Only a refusal without a message fails; the path printed names the input.
    EXPECT_TRUE(ok || !error.empty()) << entry.path();
    ++files;
  }
  // An empty folder would otherwise pass without replaying anything.
  EXPECT_GT(files, 0);
}

}  // namespace
}  // namespace sky
