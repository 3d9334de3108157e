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

}  // namespace
}  // namespace sky
