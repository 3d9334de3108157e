/*
 * Holds a value and a size, each kept in 0..1; both value setters go through Apply, which stores
 * first and then decides on the event.
 */
#include "Scrollbar.h"

#include <algorithm>
#include <cmath>

#include "ValueWidget.h"

namespace sky {

void Scrollbar::Apply(float v, bool notify) {
  if (std::isnan(v)) return;
  v = std::clamp(v, 0.f, 1.f);
  // Compared after clamping, so 1.3 on a bar already at 1 raises nothing.
  if (v == value_) return;
  value_ = v;
  if (notify && detail::AnnouncesChanges(*this)) onValueChanged.InvokeWith(Value::Float(value_, true));
}

void Scrollbar::SetValue(float v) { Apply(v, true); }
void Scrollbar::SetValueWithoutNotify(float v) { Apply(v, false); }

void Scrollbar::SetSize(float s) {
  if (!std::isnan(s)) size_ = std::clamp(s, 0.f, 1.f);
}

void Scrollbar::reflect(Registry& r) {
  r.type<Scrollbar>("Scrollbar")
      .property("size", &Scrollbar::size, &Scrollbar::SetSize)
      .property("value", &Scrollbar::value, &Scrollbar::SetValue)
      .field("onValueChanged", &Scrollbar::onValueChanged)
      .op("SetValue", &Scrollbar::SetValue)
      .op("SetValueWithoutNotify", &Scrollbar::SetValueWithoutNotify);
}

}  // namespace sky
