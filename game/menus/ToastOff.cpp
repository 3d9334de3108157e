#include "ToastOff.h"

#include "engine/core/GameObject.h"
#include "engine/core/Reflection.h"

void ToastOff::OnEnable() { StartCoroutine(off()); }

sky::Routine ToastOff::off() {
  // Real time: a toast shown while the game is halted still goes away.
  co_await sky::WaitForSecondsRealtime(timetoOFF);
  gameObject()->SetActive(false);
}

void ToastOff::reflect(sky::Registry& r) {
  // A toast shown for a negative time, or for longer than a session, is a slip in the scene.
  r.type<ToastOff>("ToastOff").field("timetoOFF", &ToastOff::timetoOFF, sky::FieldRange{0, 600});
}
