// The shipped gameplay scene, loaded from content as the game loads it: the look each of the
// twenty levels gets, and a scripted drive with a rewind and a reset repeated bit for bit.
#include <btBulletDynamicsCommon.h>

#include <BulletCollision/CollisionDispatch/btInternalEdgeUtility.h>
#include <cmath>
#include <cstring>
#include <gtest/gtest.h>
#include <memory>
#include <string>

#include "DriveOutcome.h"
#include "app/boot/GameApp.h"
#include "engine/app/Services.h"
#include "engine/core/Engine.h"
#include "engine/core/Reflection.h"
#include "engine/media/Material.h"
#include "engine/media/MeshRenderer.h"
#include "engine/physics/PhysicsModule.h"
#include "engine/prefs/PrefStore.h"
#include "game/play/LevelManager.h"
#include "game/play/LightmapChanger.h"
#include "game/play/ResetMechanic.h"
#include "game/play/RewindManager.h"
#include "game/state/GameData.h"
#include "platform/vehicle/RacingLine.h"
#include "platform/vehicle/VehicleController.h"

namespace track {
namespace {

// 20,000,000 ns is the 0.02 s that Seconds divides by; change both together, or Seconds runs the
// wrong stretch of time.
constexpr int64_t kFrameNs = 20'000'000;

// Runs a whole game on the shipped content for one test. Level and vehicle travel through static
// GameData, and both constructor and destructor reset the registry's statics, so two instances
// must not overlap in time.
class GameplayScene {
 public:
  // Order matters: the choice is written after ResetStatics, so that reset cannot undo it, and
  // before Launch, which starts the game with it.
  GameplayScene(int level, int vehicle) {
    sky::RegisterAllTypes();
    sky::Registry::Get().ResetStatics();
    GameData::CurrentLevel = level;
    GameData::CurrentVehicle = vehicle;
    app = std::make_unique<sky::GameApp>(services, *prefs, SKY_CONTENT_DIR);
    app->Launch(2);
  }
  // The app is destroyed by hand because a member would otherwise outlive this body and be torn
  // down after the statics had been reset.
  ~GameplayScene() {
    app.reset();
    sky::Registry::Get().ResetStatics();
  }
  sky::Engine& engine() { return app->engine(); }
  // Rounds to the nearest frame: 0.6 s gives 30 frames and 6.1 s gives 305. Without the added
  // half, a quotient a hair below a whole number would lose a frame.
  void Seconds(double s) {
    for (int i = 0, n = int(s / 0.02 + 0.5); i < n; ++i) app->Tick(kFrameNs);
  }
  sky::VehicleController* Car() { return sky::VehicleController::activePlayer.Get(); }
  // Starts from a default VehicleInput, so a call replaces throttle and steer together and leaves
  // the other inputs at their defaults. A car must be active, since Car() is dereferenced
  // unchecked.
  void Drive(float throttle, float steer) {
    sky::VehicleInput in;
    in.throttle = throttle;
    in.steer = steer;
    Car()->SetScriptedInput(in);
  }

  // Declared before app, so services and prefs exist when the app is built from them and are
  // destroyed after it.
  sky::Services services = sky::MakeSimServices();
  std::unique_ptr<sky::PrefStore> prefs = sky::MakeMemoryPrefStore();
  std::unique_ptr<sky::GameApp> app;
};

struct Rgb {
  int r, g, b;
};

// Rounds to the nearest step, so 0.5 becomes 127.5 and then 128. Comparing bytes keeps float noise
// in a colour from failing a test.
int Byte(float v) { return int(std::lround(v * 255)); }

// The ASSERT leaves this helper, not the calling test: a null material is reported without being
// dereferenced, and the caller goes on to its next material. Alpha is compared as an exact float,
// unlike the other channels.
void ExpectColor(const sky::Material* m, Rgb want, const char* what) {
  ASSERT_NE(m, nullptr) << what;
  EXPECT_EQ(Byte(m->color.r), want.r) << what;
  EXPECT_EQ(Byte(m->color.g), want.g) << what;
  EXPECT_EQ(Byte(m->color.b), want.b) << what;
  EXPECT_EQ(m->color.a, 1.f) << what;
}

TEST(GameplaySceneLook, EachLevelGetsItsLookModFourOnTheShippedScene) {
  struct Look {
    Rgb ramp1, ramp2, flag, ramp3;
  };
  const Look looks[4] = {
      {{143, 161, 164}, {95, 126, 140}, {206, 255, 254}, {206, 255, 254}},
      {{154, 118, 76}, {154, 118, 76}, {226, 191, 140}, {226, 191, 140}},
      {{132, 133, 135}, {154, 161, 164}, {227, 246, 255}, {227, 246, 255}},
      {{125, 105, 76}, {125, 105, 76}, {255, 251, 150}, {255, 251, 150}},
  };
  for (int level = 0; level < 20; ++level) {
    SCOPED_TRACE("level " + std::to_string(level));
    // A new game per level, destroyed at the end of the pass, so no look is carried over from the
    // level before.
    GameplayScene run(level, 0);
    // Level 5 gives 5 % 4 + 1 = 2: the sky named Sky2 and the second row of looks. Level 19 gives
    // 4, the last row.
    const int look = level % 4 + 1;
    sky::Scene* scene = run.engine().ActiveScene();
    ASSERT_NE(scene, nullptr);
    ASSERT_NE(scene->skybox, nullptr);
    EXPECT_EQ(scene->skybox->GetName(), "Sky" + std::to_string(look));
    auto* changer = run.engine().FindObjectOfType<LightmapChanger>(true);
    ASSERT_NE(changer, nullptr);
    const Look& l = looks[look - 1];
    ExpectColor(changer->ramp1Material.Get(), l.ramp1, "ramp1Material");
    ExpectColor(changer->ramp2Material.Get(), l.ramp2, "ramp2Material");
    ExpectColor(changer->flagMaterial.Get(), l.flag, "flagMaterial");
    ExpectColor(changer->ramp3Material.Get(), l.ramp3, "ramp3Material");
    // The course on show is painted with those materials: its decks Ramp1, but Ramp2 in look 1,
    // whose Ramp1 is too pale for the white edge lines.
    char course[16];
    // Levels count from 0 but course names from 1, padded to two digits: level 0 is Course01,
    // level 19 is Course20.
    std::snprintf(course, sizeof course, "Course%02d", level + 1);
    sky::GameObject* deck = run.engine().Find(std::string("Courses/") + course + "/Track/Deck01");
    ASSERT_NE(deck, nullptr) << course;
    EXPECT_TRUE(deck->activeInHierarchy());
    auto* renderer = deck->GetComponent<sky::MeshRenderer>();
    ASSERT_NE(renderer, nullptr);
    // Compares material pointers, not colours: in looks 2 and 4 ramp1 and ramp2 have the same
    // colour, so a colour check could not tell which one the deck carries.
    EXPECT_EQ(renderer->material.Get(), look == 1 ? changer->ramp2Material.Get() : changer->ramp1Material.Get());
  }
}

// Launches its own game and runs a fixed 785 frames (305 + 200 + 30 + 150 + 100), so two calls
// differ only if the simulation itself does or state leaks from one run to the next.
DriveOutcome DriveLevelOne() {
  GameplayScene run(0, 2);
  run.Seconds(6.1);  // control is handed over at 6 s
  run.Drive(1, 0.02f);
  run.Seconds(4);
  auto* recorder = run.engine().FindObjectOfType<RewindManager>();
  recorder->StartRewind();
  run.Seconds(0.6);
  recorder->StopRewind();
  run.Drive(1, -0.03f);
  run.Seconds(3);
  // A checkpoint set by hand, then a reset to it from wherever the drive got to.
  ResetMechanic* resets = ResetMechanic::instance.Get();
  // Must come before the reset: with no checkpoint, ResetCheckPoint reloads the level instead of
  // moving the car, and the recorder and resets pointers used below would belong to the old scene.
  resets->checkPtTransform = run.engine().Find("Courses/Course01/Checkpoints/Checkpoint1")->transform();
  resets->ResetCheckPoint();
  run.Drive(0.8f, 0.1f);
  run.Seconds(2);
  sky::VehicleController* car = run.Car();
  // Fills DriveOutcome in member order. The values are copied out before run is destroyed on
  // return.
  return {car->transform()->position(), car->transform()->rotation(), car->rb->velocity(), recorder->buffer().Size(),
          resets->resetTries};
}

TEST(GameplaySceneDeterminism, TheSameDriveOnTheShippedSceneTwiceEndsInTheSameVehicleState) {
  const DriveOutcome first = DriveLevelOne();
  const DriveOutcome second = DriveLevelOne();
  ExpectSameDrive(first, second);
}

// The level holds the course and the car it plays; the lists keep one entry per level and per
// vehicle, so indexes mean what they did. A restart builds the same course again.
// The course meshes' edge angles are ours, not Bullet's walk: on every shipped course they must
// be what Bullet's own makes of the same mesh, to the bit, or the cars would drive another way.
TEST(GameplaySceneEdges, EveryCourseMeshHasBulletsOwnEdgeAngles) {
  for (int level = 0; level < 20; ++level) {
    GameplayScene scene(level, 0);
    scene.Seconds(0.1);
    sky::PhysicsModule* physics = sky::PhysicsModule::Find();
    ASSERT_NE(physics, nullptr);
    int meshes = 0;
    const btCollisionObjectArray& objects = physics->world().Bullet().getCollisionObjectArray();
    for (int i = 0; i < objects.size(); ++i) {
      // Other shapes give null and are skipped. The meshes counter makes a level without a single
      // triangle mesh fail below, where it would otherwise pass with nothing compared.
      auto* shape = dynamic_cast<btBvhTriangleMeshShape*>(objects[i]->getCollisionShape());
      if (!shape) continue;
      ++meshes;
      const btTriangleInfoMap* ours = shape->getTriangleInfoMap();
      ASSERT_NE(ours, nullptr) << "level " << level + 1;
      // Bullet's generator returns early for a shape that already has an info map, so it needs a
      // new shape. Sharing the mesh interface keeps the triangle numbering equal.
      btBvhTriangleMeshShape fresh(shape->getMeshInterface(), true);
      btTriangleInfoMap bullet;
      btGenerateInternalEdgeInfo(&fresh, &bullet);
      ASSERT_EQ(ours->size(), bullet.size()) << "level " << level + 1;
      int differ = 0;
      // Walks both maps by index, so the entries must also stand in the same order. The size check
      // above keeps the index in range, and counting gives one failure per mesh, not one per
      // triangle.
      for (int k = 0; k < bullet.size(); ++k)
        differ += ours->getKeyAtIndex(k).getUid1() != bullet.getKeyAtIndex(k).getUid1() ||
                  std::memcmp(ours->getAtIndex(k), bullet.getAtIndex(k), sizeof(btTriangleInfo)) != 0;
      EXPECT_EQ(differ, 0) << "level " << level + 1 << ": triangles whose edge angles differ";
    }
    EXPECT_GT(meshes, 0) << "level " << level + 1;
  }
}

// The loading frames prepare the chosen level's course (its template and physics meshes), so
// the level's own start builds no mesh: after another level, after the same one again, and after
// a third.
TEST(GameplaySceneLoad, TheLoadingFramesPrepareTheChosenLevelsCourse) {
  GameplayScene scene(0, 0);
  scene.Seconds(0.1);
  // Starting from level 0, this covers a change of level, a repeat, another change and a return to
  // the first.
  for (int level : {3, 3, 7, 0}) {
    GameData::CurrentLevel = level;
    std::shared_ptr<sky::AsyncOperation> op = scene.engine().LoadSceneAsync(2);
    // Holds the level's start back, so the loading frames can run and the mesh count be read
    // before it.
    op->allowSceneActivation = false;
    for (int i = 0; i < 10 && op->progress < 0.9f; ++i) scene.app->Tick(kFrameNs);
    sky::PhysicsModule* physics = sky::PhysicsModule::Find();
    ASSERT_NE(physics, nullptr);
    // Read between loading and activation: meshes built while loading are already in the count,
    // and one built by the start shows up as a difference.
    const size_t before = physics->world().MeshesBuilt();
    op->allowSceneActivation = true;
    scene.Seconds(0.1);
    ASSERT_TRUE(op->isDone) << "level " << level + 1;
    EXPECT_EQ(physics->world().MeshesBuilt(), before) << "level " << level + 1 << ": a mesh was built at its start";
    LevelManager* lm = LevelManager::instance.Get();
    ASSERT_NE(lm, nullptr);
    EXPECT_TRUE(lm->mLevels[size_t(level)].Get()->activeInHierarchy()) << "level " << level + 1;
  }
}

TEST(GameplaySceneBuild, OnlyTheChosenCourseAndCarAreBuiltAndTheListsKeepTheirIndexes) {
  struct Case {
    int level, vehicle;
    const char* course;
    const char* car;
  };
  const Case cases[] = {
      {0, 0, "Course01", "Vehicle01"}, {6, 3, "Course07", "Vehicle04"}, {19, 19, "Course20", "Vehicle20"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.course);
    GameplayScene run(c.level, c.vehicle);
    size_t builtOnce = 0;
    // The second pass checks the scene that the first pass's restart at the bottom of the loop has
    // built.
    for (int attempt = 0; attempt < 2; ++attempt) {
      SCOPED_TRACE("attempt " + std::to_string(attempt));
      LevelManager* lm = LevelManager::instance.Get();
      ASSERT_NE(lm, nullptr);
      // Asserted first because the loop below indexes all three-digit-free slots from 0 to 19.
      ASSERT_EQ(lm->mLevels.size(), 20u);
      ASSERT_EQ(lm->mVehicles.size(), 20u);
      ASSERT_EQ(lm->mVehicleInstantiatePoints.size(), 20u);
      for (int k = 0; k < 20; ++k) {
        char name[16];
        std::snprintf(name, sizeof name, "Vehicle%02d", k + 1);
        ASSERT_NE(lm->mVehicles[size_t(k)].Get(), nullptr) << name;
        EXPECT_EQ(lm->mVehicles[size_t(k)].Get()->GetName(), name);
        std::snprintf(name, sizeof name, "Course%02d", k + 1);
        sky::GameObject* slot = lm->mLevels[size_t(k)].Get();
        ASSERT_NE(slot, nullptr) << name;
        EXPECT_EQ(slot, run.engine().Find(std::string("Courses/") + name));
        EXPECT_EQ(slot->GetName(), name);
        // The checks below describe an empty placeholder, which the chosen course must not be.
        if (k == c.level) continue;
        EXPECT_FALSE(slot->activeSelf()) << name;
        EXPECT_TRUE(slot->children().empty()) << name << " should be a bare placeholder";
        EXPECT_EQ(slot->components().size(), 1u) << name << " should carry its transform only";
      }
      sky::GameObject* course = lm->mLevels[size_t(c.level)].Get();
      EXPECT_TRUE(course->activeInHierarchy());
      EXPECT_NE(course->FindChild("Checkpoints/Checkpoint1"), nullptr);
      EXPECT_NE(course->GetComponent<sky::RacingLine>(), nullptr);

      size_t lines = 0, cars = 0, objects = 0, inCourse = 0;
      run.engine().ForEachObject([&](sky::GameObject& go) {
        ++objects;
        lines += go.GetComponent<sky::RacingLine>() != nullptr;
        cars += go.GetComponent<sky::VehicleController>() != nullptr;
        // Climbs from the object itself to the root, so the course counts once for itself and once
        // for every descendant at any depth.
        for (sky::GameObject* up = &go; up; up = up->parent()) inCourse += up == course;
      });
      EXPECT_EQ(lines, 1u);
      EXPECT_EQ(cars, 1u);
      ASSERT_NE(run.Car(), nullptr);
      // rfind with position 0 can match only at the start, so this is a prefix test: a name with a
      // suffix after Vehicle01 still passes.
      EXPECT_EQ(run.Car()->gameObject()->GetName().rfind(c.car, 0), 0u) << run.Car()->gameObject()->GetName();
      // The first pass compares the count with itself; the second compares the restarted course
      // with it.
      if (attempt == 0) builtOnce = inCourse;
      EXPECT_EQ(inCourse, builtOnce) << "the restart's course has the same objects";
      EXPECT_GT(inCourse, 20u);

      // The Ref reads null once its manager is destroyed, which proves that the next pass looks at
      // a rebuilt scene and not at the old one.
      sky::Ref<LevelManager> before(lm);
      run.engine().LoadScene(2);  // a restart
      run.Seconds(0.04);
      ASSERT_EQ(before.Get(), nullptr) << "the scene was not rebuilt";
    }
  }
}

}  // namespace
}  // namespace track
