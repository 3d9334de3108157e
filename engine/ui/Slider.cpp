/*
 * Keeps a value fitted to a range and, if asked, rounded. The setters for value, range and
 * rounding all end in Apply, which fits, compares and stores before it raises the event.
 */
#include "Slider.h"

#include <algorithm>
#include <cmath>

#include "ValueWidget.h"

namespace sky {

float Slider::Fit(float v) const {
  // The bounds can be reversed for a while, as when the minimum becomes 5 before the maximum
  // leaves 1; std::clamp needs them in order.
  float lo = std::min(min_, max_), hi = std::max(min_, max_);
  v = std::clamp(v, lo, hi);
  if (whole_) v = std::round(v);
  return v;
}

void Slider::Apply(float v, bool notify) {
  if (std::isnan(v)) return;
  float fitted = Fit(v);
  if (fitted == value_) return;
  value_ = fitted;
  if (notify && detail::AnnouncesChanges(*this)) onValueChanged.InvokeWith(Value::Float(value_, true));
}

void Slider::SetValue(float v) { Apply(v, true); }
void Slider::SetValueWithoutNotify(float v) { Apply(v, false); }

void Slider::SetMinValue(float v) {
  if (std::isnan(v)) return;
  min_ = v;
  // Re-fits the current value: at 0 in 0..1, a new minimum of 0.5 moves it to 0.5.
  Apply(value_, true);
}

void Slider::SetMaxValue(float v) {
  if (std::isnan(v)) return;
  max_ = v;
  Apply(value_, true);
}

void Slider::SetWholeNumbers(bool on) {
  whole_ = on;
  Apply(value_, true);
}

float Slider::normalizedValue() const {
  float span = max_ - min_;
  // An empty range would divide by zero. In 10..20 a value of 15 gives 0.5.
  return span == 0 ? 0 : (value_ - min_) / span;
}

void Slider::reflect(Registry& r) {
  // The range comes first: the loader fills fields in this order.
  r.type<Slider>("Slider")
      .property("minValue", &Slider::minValue, &Slider::SetMinValue)
      .property("maxValue", &Slider::maxValue, &Slider::SetMaxValue)
      .property("wholeNumbers", &Slider::wholeNumbers, &Slider::SetWholeNumbers)
      .property("value", &Slider::value, &Slider::SetValue)
      .field("onValueChanged", &Slider::onValueChanged)
      .field("interactable", &Slider::interactable)
      .op("SetValue", &Slider::SetValue)
      .op("SetValueWithoutNotify", &Slider::SetValueWithoutNotify);
}

}  // namespace sky
