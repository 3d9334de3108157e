// SplashScene: counts the launch and hands over to the menu once the splash video has played.
#pragma once
#include "engine/core/Component.h"
#include "engine/media/VideoPlayer.h"

class SplashScene : public sky::Component {
 public:
  sky::Ref<sky::VideoPlayer> vp;

  void Start() override;
  static void reflect(sky::Registry& r);

 private:
  sky::Routine LoadScene();
};
