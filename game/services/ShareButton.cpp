/*
 * Passes a tap on to the live NativeTextShare; with none, the tap does nothing.
 */
#include "ShareButton.h"

#include "game/services/NativeTextShare.h"

void ShareButton::ShareText() {
  if (NativeTextShare* s = NativeTextShare::instance.Get()) s->ShareText();
}

void ShareButton::reflect(sky::Registry& r) {
  r.type<ShareButton>("ShareButton").op("ShareText", &ShareButton::ShareText);
}
