// NativeTextShare: the share button's invitation with the game's store links, handed to the
// phone's share sheet (Android: a send intent in a chooser over the Java bridge; iOS: the native
// sheet). One instance for the whole run; an Android share holds off further taps until the app
// has focus again.
#pragma once
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Reflection.h"
#include "engine/media/AudioSource.h"

class NativeTextShare : public sky::Component {
 public:
  static sky::Ref<NativeTextShare> instance;

  std::string mBody;
  sky::Ref<sky::AudioSource> clickSound;
  std::string StoreLinkIOS;
  std::string StoreLinkANDROID;
  bool isFocus = false;
  bool isProcessing = false;

  void Awake() override;
  void Start() override;
  void OnApplicationFocus(bool focused) override;

  void ShareText();

  static void reflect(sky::Registry& r);

 private:
  sky::Routine ShareAndroid();
  sky::Routine ShareIOS();
};
