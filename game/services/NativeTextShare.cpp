/*
 * Sends an invitation with both store links through the platform's share sheet. Start composes the
 * body, ShareText picks one of two coroutines, and each plays the click, waits a second, adds the
 * links with its own platform's first, and opens the sheet. isProcessing, set on entry and cleared
 * at the end, turns away further taps; isFocus, fed by the app's focus callback, decides when an
 * Android share ends.
 */
#include "NativeTextShare.h"

#include "engine/core/Facades.h"
#include "engine/runtime/App.h"
#include "platform/share/JavaBridge.h"
#include "platform/share/ShareSheet.h"
#include "platform/share/SimShare.h"

sky::Ref<NativeTextShare> NativeTextShare::instance;

void NativeTextShare::Awake() {
  // A later copy leaves before touching instance, so the first one keeps its place and its object
  // survives scene loads.
  if (instance) {
    sky::Destroy(this);
    return;
  }
  instance = this;
  sky::DontDestroyOnLoad(gameObject());
}

void NativeTextShare::Start() {
  if (sky::AudioSource* s = clickSound.Get()) s->Pause();
  // Replaces any mBody the scene configured, so the wording is changed here, not in the scene.
  mBody = "Hey!!\nGet the best cars and let's race.\nCome join me in " + sky::Application::productName() +
          " by Quillfen Games\n";
}

void NativeTextShare::OnApplicationFocus(bool focused) { isFocus = focused; }

void NativeTextShare::ShareText() {
  if (isProcessing) return;
  // Every platform but the iPhone goes to ShareAndroid, the editor too; there the routine skips
  // the Java calls and only waits.
  if (sky::Application::platform() == sky::Platform::IPhonePlayer)
    StartCoroutine(ShareIOS());
  else
    StartCoroutine(ShareAndroid());
}

sky::Routine NativeTextShare::ShareAndroid() {
  isProcessing = true;
  if (sky::AudioSource* s = clickSound.Get()) s->Play();
  // Real time, so the delay passes even at time scale 0.
  co_await sky::WaitForSecondsRealtime(1);
  const std::string text = mBody + "ANDROID: " + StoreLinkANDROID + "\nIOS: " + StoreLinkIOS;
  if (sky::Application::platform() != sky::Platform::Editor) {
    using sky::share::JavaClass;
    using sky::share::JavaObject;
    JavaClass intentClass("android.content.Intent");
    JavaObject intentObject = JavaObject::New("android.content.Intent");
    intentObject.CallObject("setAction", intentClass.GetStaticString("ACTION_SEND"));
    intentObject.CallObject("setType", "text/plain");
    intentObject.CallObject("putExtra", intentClass.GetStaticString("EXTRA_SUBJECT"), "Heyy!!");
    intentObject.CallObject("putExtra", intentClass.GetStaticString("EXTRA_TEXT"), text);
    JavaClass player(sky::share::kPlayerClass);
    // startActivity is an Activity method, so the chooser is launched from the player's current
    // one.
    JavaObject currentActivity = player.GetStaticObject("currentActivity");
    JavaObject chooser = intentClass.CallStaticObject("createChooser", intentObject, "Share download link");
    currentActivity.Call("startActivity", chooser);
  }
  // The chooser takes the focus; the next share waits until the player is back.
  co_await sky::WaitUntil([this] { return isFocus; });
  isProcessing = false;
}

sky::Routine NativeTextShare::ShareIOS() {
  // Held from the tap until the sheet is up, so a quick second tap starts no second sheet.
  isProcessing = true;
  if (sky::AudioSource* s = clickSound.Get()) s->Play();
  co_await sky::WaitForSecondsRealtime(1);
  const std::string text = mBody + "IOS: " + StoreLinkIOS + "\nANDROID: " + StoreLinkANDROID;
  sky::share::ShareRequest().SetTitle("Hey!!").SetText(text).Show();
  isProcessing = false;
}

void NativeTextShare::reflect(sky::Registry& r) {
  r.type<NativeTextShare>("NativeTextShare")
      .field("mBody", &NativeTextShare::mBody)
      .field("clickSound", &NativeTextShare::clickSound)
      .field("StoreLinkIOS", &NativeTextShare::StoreLinkIOS)
      .field("StoreLinkANDROID", &NativeTextShare::StoreLinkANDROID)
      .field("isFocus", &NativeTextShare::isFocus)
      .field("isProcessing", &NativeTextShare::isProcessing)
      .op("ShareText", &NativeTextShare::ShareText);
  sky::RegisterStatic(r, "NativeTextShare.instance", &instance);
}
