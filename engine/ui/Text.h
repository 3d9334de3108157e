// Text widget: a label the front end draws inside the object's RectTransform.
#pragma once
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace sky {

class Registry;

class Text : public Component {
 public:
  std::string text;
  int fontSize = 32;
  Color color{1, 1, 1, 1};

  // "left", "center" or "right"; anything else is refused with a message naming it.
  std::string alignment() const { return alignment_; }
  void SetAlignment(std::string a);

  static void reflect(Registry& r);

 private:
  std::string alignment_ = "left";
};

}  // namespace sky
