// Static facades over the running engine, so controllers read like ordinary game code.
#pragma once
#include <memory>
#include <string>

#include "Engine.h"

namespace sky {

// Lets game code reach the current engine without holding a reference: the calls forward to
// Engine::Get(), and only fixedDeltaTime reads a constant instead. The engine counts time in whole
// nanoseconds, which are scaled to seconds in double and narrowed to float last, so 20'000'000
// becomes 0.02. Inside a fixed step, deltaTime and time follow the fixed clock, while the unscaled
// values don't switch.
struct Time {
  static float deltaTime() { return float(double(Engine::Get().DeltaNs()) * 1e-9); }
  static float unscaledDeltaTime() { return float(double(Engine::Get().UnscaledDeltaNs()) * 1e-9); }
  static float time() { return float(double(Engine::Get().TimeNs()) * 1e-9); }
  // Keeps the precision that time() loses as the run grows: past 16384 seconds, neighbouring
  // floats are about 2 ms apart.
  static double timeAsDouble() { return double(Engine::Get().TimeNs()) * 1e-9; }
  static float unscaledTime() { return float(double(Engine::Get().UnscaledTimeNs()) * 1e-9); }
  static float fixedDeltaTime() { return float(double(Engine::kFixedStepNs) * 1e-9); }
  static float timeScale() { return Engine::Get().timeScale; }
  // Negative scales are clamped, so -0.5 is stored as 0.
  static void SetTimeScale(float s) { Engine::Get().timeScale = s < 0 ? 0 : s; }
};

struct Debug {
  static void Log(const std::string& line) { Engine::Get().Log(line); }
};

struct SceneManager {
  static void LoadScene(int buildIndex) { Engine::Get().LoadScene(buildIndex); }
  static void LoadScene(const std::string& name) { Engine::Get().LoadScene(name); }
  static std::shared_ptr<AsyncOperation> LoadSceneAsync(int buildIndex) {
    return Engine::Get().LoadSceneAsync(buildIndex);
  }
  static Scene* GetActiveScene() { return Engine::Get().ActiveScene(); }
};

inline void Destroy(Object* o) { Engine::Get().Destroy(o); }
inline void DontDestroyOnLoad(GameObject* go) { Engine::Get().DontDestroyOnLoad(go); }

}  // namespace sky
