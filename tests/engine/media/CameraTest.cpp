// Camera::main: the first enabled camera on an active object tagged MainCamera.
#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/media/Camera.h"

namespace sky {
namespace {

// Takes Camera::main() through cameras that are added, disabled, hidden and destroyed, checking
// the pick after each stage.
TEST(CameraTest, MainPicksTheTaggedLiveCamera) {
  Engine engine;
  EXPECT_EQ(Camera::main(), nullptr);

  auto add = [&](const char* name, const char* tag) {
    GameObject* go = engine.CreateObject(name);
    go->tag = tag;
    return go->AddComponent<Camera>();
  };
  add("Untagged", "Untagged");
  Camera* off = add("Disabled", "MainCamera");
  off->SetEnabled(false);
  Camera* hidden = add("Hidden", "MainCamera");
  hidden->gameObject()->SetActive(false);
  // Three cameras exist, but none qualifies: one has the wrong tag, one is disabled, one sits on
  // an inactive object.
  EXPECT_EQ(Camera::main(), nullptr);

  GameObject* rig = engine.CreateObject("Rig");
  rig->tag = "MainCamera";
  Camera* first = rig->AddComponent<Camera>();
  Camera* second = add("Second", "MainCamera");
  EXPECT_EQ(Camera::main(), first);

  engine.Destroy(rig);
  EXPECT_EQ(Camera::main(), second) << "a destroyed camera is no longer main";
  // Created before second, so it wins once enabled, although it was enabled last.
  off->SetEnabled(true);
  EXPECT_EQ(Camera::main(), off);
}

// More than one camera could be main: the surviving scene's comes first, then the active scene's
// in tree order, whichever was made first. A template's camera, outside both, never is.
TEST(CameraTest, AmongSeveralTheWalkOrderDecidesAndTemplatesDoNotCount) {
  Engine engine;
  engine.SetBuildList({{"S", ""}});
  engine.StartScene(0);
  auto proto = std::make_unique<GameObject>("Proto");
  proto->tag = "MainCamera";
  proto->AddComponent<Camera>();
  engine.AddTemplate(std::move(proto));
  EXPECT_EQ(Camera::main(), nullptr) << "a template's camera";

  GameObject* a = engine.CreateObject("A");
  GameObject* late = engine.CreateObject("Late");
  late->tag = "MainCamera";
  Camera* lateCam = late->AddComponent<Camera>();
  EXPECT_EQ(Camera::main(), lateCam);
  GameObject* child = engine.CreateObject("Child");
  child->SetParent(a);
  child->tag = "MainCamera";
  Camera* childCam = child->AddComponent<Camera>();
  EXPECT_EQ(Camera::main(), childCam) << "made last, but under the first root";

  GameObject* kept = engine.CreateObject("Kept");
  kept->tag = "MainCamera";
  Camera* keptCam = kept->AddComponent<Camera>();
  engine.DontDestroyOnLoad(kept);
  EXPECT_EQ(Camera::main(), keptCam) << "the surviving scene is walked first";
  engine.Destroy(kept);
  engine.Destroy(a);
  EXPECT_EQ(Camera::main(), lateCam) << "a destroyed parent takes its child's camera with it";

  {
    Engine newer;  // the latest engine is the one asked about: the older one's camera is not its
    EXPECT_EQ(Camera::main(), nullptr);
  }
  EXPECT_EQ(Camera::main(), lateCam);
}

}  // namespace
}  // namespace sky
