// LevelManager: turns the level and vehicle picked in the menus into this scene's course and car.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Reflection.h"
#include "engine/core/Transform.h"

namespace sky {
class Registry;
}

class LevelManager : public sky::Component {
 public:
  static sky::Ref<LevelManager> instance;

  std::vector<sky::Ref<sky::GameObject>> mLevels;
  // The content file of each level's course: mLevels may hold light placeholders, and only the
  // course played is built (in the placeholder's place).
  std::vector<std::string> mLevelContent;
  std::vector<sky::Ref<sky::GameObject>> mVehicles;
  std::vector<sky::Ref<sky::Transform>> mVehicleInstantiatePoints;
  int32_t currentLevel = 0;
  int32_t currentVehicle = 0;

  void Awake() override;
  // The course file a scene document's level manager will build for `level` (its first when
  // the level is not in its list), or empty: lets a loading screen read the file ahead.
  static std::string CourseFileIn(const sky::Json& sceneDoc, int level);
  // A copy of vehicle template VehicleIndex at start point PositionIndex, axis-aligned.
  void InstantiateVehicle(int VehicleIndex, int PositionIndex);

 private:
  sky::GameObject* BuildCourse(size_t level);
  void HandOverCameraPoints(sky::GameObject* course);

 public:
  static void reflect(sky::Registry& r);
};
