// An empty scene with one canvas, for the desktop tests that build widgets on it and look at what
// the front end collects from them.
#pragma once
#include <gtest/gtest.h>
#include <vector>

#include "app/boot/GameApp.h"
#include "app/desktop/CanvasMap.h"
#include "engine/ui/RectTransform.h"

namespace sky::desktop {

class WidgetCanvas : public ::testing::Test {
 public:
  // A derived SetUp calls this first, then adds its widgets under `canvas`.
  void SetUp() override {
    RegisterAllTypes();
    engine.SetBuildList({{"Widgets", "widgets.json"}});
    engine.SetSceneBuilder([](Engine&, Scene&, const SceneEntry&) {});
    engine.StartScene(0);
    canvas = engine.CreateObject("Canvas");
    canvas->AddComponent<Canvas>();
    canvas->AddComponent<RectTransform>();
  }
  GameObject* Add(GameObject* parent, const char* name, Vec2 amin, Vec2 amax, Vec2 pos, Vec2 size) {
    GameObject* g = engine.CreateObject(name);
    g->SetParent(parent, false);
    auto* rt = g->AddComponent<RectTransform>();
    rt->anchorMin = amin;
    rt->anchorMax = amax;
    rt->anchoredPosition = pos;
    rt->sizeDelta = size;
    return g;
  }
  // The widget collected for `g`, or null.
  static const Widget* Find(const std::vector<Widget>& all, const GameObject* g) {
    for (const Widget& w : all)
      if (w.object == g) return &w;
    return nullptr;
  }

  Engine engine;
  GameObject* canvas = nullptr;
};

}  // namespace sky::desktop
