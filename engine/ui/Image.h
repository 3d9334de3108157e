// Image widgets: a tinted sprite (with a fill amount for bars) and a raw texture.
#pragma once
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace sky {

class Registry;

class Image : public Component {
 public:
  Color color{1, 1, 1, 1};  // tint
  std::string sprite;       // sprite name; empty draws a plain rectangle
  bool raycastTarget = true;

  float fillAmount() const { return fillAmount_; }
  void SetFillAmount(float f);  // clamped to 0..1

  static void reflect(Registry& r);

 private:
  float fillAmount_ = 1;
};

class RawImage : public Component {
 public:
  std::string texture;
  Color color{1, 1, 1, 1};
  static void reflect(Registry& r);
};

}  // namespace sky
