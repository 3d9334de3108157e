// Slider: a value inside [minValue, maxValue], optionally whole numbers, announcing every change.
#pragma once
#include "engine/core/Component.h"
#include "engine/core/Event.h"

namespace sky {

class Slider : public Component {
 public:
  Slider() { onValueChanged.passesValue = true; }

  // Listeners get the new value as argument (unless scene data gives them one).
  SceneEvent onValueChanged;
  // Off for display-only bars: front ends neither drag it nor draw its handle as grabbable.
  bool interactable = true;

  float minValue() const { return min_; }
  float maxValue() const { return max_; }
  bool wholeNumbers() const { return whole_; }
  float value() const { return value_; }
  // Changing the range or rounding re-fits the value, announcing it if it moved.
  void SetMinValue(float v);
  void SetMaxValue(float v);
  void SetWholeNumbers(bool on);
  // Clamps to the range (rounding when wholeNumbers); if the result differs from the old value,
  // raises onValueChanged before returning, whether or not the slider is active. NaN is ignored.
  void SetValue(float v);
  void SetValueWithoutNotify(float v);
  // 0..1 along the range, for drawing the handle.
  float normalizedValue() const;

  static void reflect(Registry& r);

 private:
  float Fit(float v) const;
  void Apply(float v, bool notify);
  float min_ = 0, max_ = 1;
  bool whole_ = false;
  float value_ = 0;
};

}  // namespace sky
