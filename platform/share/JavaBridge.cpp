/*
 * Keeps the live bridges in creation order and sends calls on class handles to the newest one. A
 * JavaClass looks its name up once but asks for the current bridge on each call, so its reference
 * has meaning only for the bridge that gave it out.
 */
#include "JavaBridge.h"

#include <algorithm>

namespace sky::share {

namespace {
std::vector<JavaBridge*>& Live() {
  static std::vector<JavaBridge*> live;
  return live;
}
}  // namespace

JavaBridge::JavaBridge() { Live().push_back(this); }

JavaBridge::~JavaBridge() {
  auto& live = Live();
  live.erase(std::remove(live.begin(), live.end(), this), live.end());
}

JavaBridge* JavaBridge::Current() { return Live().empty() ? nullptr : Live().back(); }

JavaClass::JavaClass(const std::string& name) {
  if (JavaBridge* b = JavaBridge::Current()) ref_ = b->FindClass(name);
}

std::string JavaClass::GetStaticString(const std::string& field) const {
  JavaBridge* b = JavaBridge::Current();
  return b ? b->GetStaticStringField(ref_, field) : std::string();
}

JavaObject JavaClass::GetStaticObject(const std::string& field) const {
  JavaBridge* b = JavaBridge::Current();
  return JavaObject(b ? b->GetStaticObjectField(ref_, field) : 0);
}

}  // namespace sky::share
