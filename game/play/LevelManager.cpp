#include "LevelManager.h"

#include <algorithm>
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/Facades.h"
#include "engine/core/Reflection.h"
#include "game/play/RewindManager.h"
#include "game/state/GameData.h"
#include "platform/vehicle/VehicleController.h"

sky::Ref<LevelManager> LevelManager::instance;

void LevelManager::Awake() {
  instance = this;
  currentLevel = GameData::CurrentLevel;
  currentVehicle = GameData::CurrentVehicle;

  // The menus should keep both indexes inside the scene's lists; if they did not, play the
  // first level and car rather than read past the lists.
  const size_t levels = std::min(mLevels.size(), mVehicleInstantiatePoints.size());
  if (currentLevel < 0 || size_t(currentLevel) >= levels) {
    sky::Debug::Log("LevelManager: level " + std::to_string(currentLevel) + " is not in this scene (" +
                    std::to_string(levels) + " levels); playing level 0");
    currentLevel = 0;
    GameData::CurrentLevel = 0;
  }
  if (currentVehicle < 0 || size_t(currentVehicle) >= mVehicles.size()) {
    sky::Debug::Log("LevelManager: vehicle " + std::to_string(currentVehicle) + " is not in this scene (" +
                    std::to_string(mVehicles.size()) + " vehicles); using vehicle 0");
    currentVehicle = 0;
    GameData::CurrentVehicle = 0;
  }

  sky::GameObject* course = BuildCourse(size_t(currentLevel));
  if (course) course->SetActive(true);
  InstantiateVehicle(currentVehicle, currentLevel);
  HandOverCameraPoints(course);
}

// A placeholder (no components but its transform, no children) with a content file named
// becomes a copy of that file's course, under the same parent and name, so paths and the
// list's index still find it.
sky::GameObject* LevelManager::BuildCourse(size_t level) {
  sky::GameObject* slot = level < mLevels.size() ? mLevels[level].Get() : nullptr;
  if (!slot || level >= mLevelContent.size() || mLevelContent[level].empty()) return slot;
  if (slot->components().size() > 1 || !slot->children().empty()) return slot;
  sky::Engine& engine = sky::Engine::Get();
  std::string error;
  sky::GameObject* proto = engine.LoadTemplate(mLevelContent[level], &error);
  if (!proto) {
    sky::Debug::Log("LevelManager: course " + std::to_string(level) + " could not be built: " + error);
    return slot;
  }
  sky::GameObject* course = engine.Instantiate(
      proto, slot->parent(), {proto->transform()->localPosition.get(), proto->transform()->localRotation.get()});
  course->SetActive(false);
  engine.Destroy(slot);
  mLevels[level] = course;
  return course;
}

std::string LevelManager::CourseFileIn(const sky::Json& sceneDoc, int level) {
  const sky::Json* objects = sceneDoc.is_object() && sceneDoc.contains("objects") ? &sceneDoc["objects"] : nullptr;
  std::vector<const sky::Json*> open;
  if (objects && objects->is_array())
    for (const sky::Json& o : *objects) open.push_back(&o);
  while (!open.empty()) {
    const sky::Json& o = *open.back();
    open.pop_back();
    if (!o.is_object()) continue;
    if (auto c = o.find("components"); c != o.end() && c->is_array())
      for (const sky::Json& comp : *c) {
        if (!comp.is_object() || comp.value("type", "") != "LevelManager") continue;
        auto files = comp.find("mLevelContent");
        if (files == comp.end() || !files->is_array() || files->empty()) return {};
        const sky::Json& f = level >= 0 && size_t(level) < files->size() ? (*files)[size_t(level)] : (*files)[0];
        return f.is_string() ? f.get<std::string>() : std::string();
      }
    if (auto ch = o.find("children"); ch != o.end() && ch->is_array())
      for (const sky::Json& child : *ch) open.push_back(&child);
  }
  return {};
}

// The recorder rides on the vehicle template, which can't point into a scene: it gets the
// course's fly-through points (the children of its "CameraPoints" group, in order) from here.
void LevelManager::HandOverCameraPoints(sky::GameObject* course) {
  sky::GameObject* group = course ? course->FindChild("CameraPoints") : nullptr;
  sky::VehicleController* car = sky::VehicleController::activePlayer.Get();
  RewindManager* recorder = car ? car->gameObject()->GetComponent<RewindManager>() : nullptr;
  if (!group || !recorder) return;
  recorder->cameraPoints.clear();
  for (auto& point : group->children()) recorder->cameraPoints.emplace_back(point.get());
}

void LevelManager::InstantiateVehicle(int VehicleIndex, int PositionIndex) {
  if (VehicleIndex < 0 || size_t(VehicleIndex) >= mVehicles.size()) return;
  if (PositionIndex < 0 || size_t(PositionIndex) >= mVehicleInstantiatePoints.size()) return;
  sky::GameObject* proto = mVehicles[size_t(VehicleIndex)].Get();
  sky::Transform* at = mVehicleInstantiatePoints[size_t(PositionIndex)].Get();
  if (!proto || !at) return;
  // The start point's own rotation is ignored: every car starts aligned with the world.
  sky::Engine::Get().Instantiate(proto, at->position(), sky::Quat(1, 0, 0, 0));
}

void LevelManager::reflect(sky::Registry& r) {
  r.type<LevelManager>("LevelManager")
      .field("mLevels", &LevelManager::mLevels)
      .field("mLevelContent", &LevelManager::mLevelContent)
      .field("mVehicles", &LevelManager::mVehicles)
      .field("mVehicleInstantiatePoints", &LevelManager::mVehicleInstantiatePoints)
      .field("currentLevel", &LevelManager::currentLevel)
      .field("currentVehicle", &LevelManager::currentVehicle);
  sky::RegisterStatic(r, "LevelManager.instance", &instance);
}
