#include "ToastOff.h"

#include "engine/core/GameObject.h"
#include "engine/core/Reflection.h"

void ToastOff::OnEnable() { StartCoroutine(off()); }

sky::Routine ToastOff::off() {
  // Real time: a toast shown while the game is halted still goes away.
  co_await sky::WaitForSecondsRealtime(timetoOFF);
  gameObject()->SetActive(false);
}

void ToastOff::reflect(sky::Registry& r) { r.type<ToastOff>("ToastOff").field("timetoOFF", &ToastOff::timetoOFF); }
