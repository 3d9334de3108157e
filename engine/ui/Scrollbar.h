// Scrollbar: a 0..1 value and handle size, announcing value changes like a slider.
#pragma once
#include "engine/core/Component.h"
#include "engine/core/Event.h"

namespace sky {

class Scrollbar : public Component {
 public:
  Scrollbar() { onValueChanged.passesValue = true; }

  SceneEvent onValueChanged;

  float value() const { return value_; }
  float size() const { return size_; }
  // Clamped to 0..1; a change raises onValueChanged at once, active or not. NaN is ignored.
  void SetValue(float v);
  void SetValueWithoutNotify(float v);
  void SetSize(float s);  // clamped to 0..1

  static void reflect(Registry& r);

 private:
  void Apply(float v, bool notify);
  float value_ = 0;
  float size_ = 0.2f;
};

}  // namespace sky
