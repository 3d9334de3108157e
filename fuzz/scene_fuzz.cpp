// Feeds arbitrary bytes to the scene loader as a scene file: it must report, never crash.
#include <cstddef>
#include <cstdint>
#include <string>

#include "app/boot/GameApp.h"
#include "engine/scene/SceneLoader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // Every component a real scene may name, game and vehicle ones too, so their fields are fuzzed.
  static bool registered = [] {
    sky::RegisterAllTypes();
    return true;
  }();
  (void)registered;
  sky::Engine engine;
  sky::SceneLoader loader(SKY_CONTENT_DIR);
  sky::Scene scene("fuzz", 0);
  std::string error;
  loader.BuildFromText(engine, scene, std::string(reinterpret_cast<const char*>(data), size), "fuzz.json", &error);
  return 0;
}
