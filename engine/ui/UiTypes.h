// Registration of every widget type, and the pointer gate the app installs on its engine.
#pragma once
#include "engine/ui/Rigidbody2D.h"

namespace sky {

class Registry;

// Canvas, RectTransform, Text, Image, RawImage, Button, Slider, Scrollbar, Rigidbody2D.
void RegisterUiTypes(Registry& r);

}  // namespace sky
