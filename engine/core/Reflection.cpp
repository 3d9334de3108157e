/*
 * Turns JSON into vectors, quaternions and colours, and looks up registered types, fields,
 * operations and statics by name. The parsers report a bad shape through BadType, which throws, so
 * the lines after a failed check are not reached. The lookups return null or false for an unknown
 * name and leave the response to the caller.
 */
#include "Reflection.h"

#include <cmath>

#include "Engine.h"

namespace sky {

namespace detail {
void BadType(const char* want, const Json& j) {
  std::string got = j.dump();
  // 57 characters plus three dots keep the quoted value at 60.
  if (got.size() > 60) got = got.substr(0, 57) + "...";
  throw FieldError(std::string("expected ") + want + ", got " + got);
}

Vec4 LoadVec(const Json& j, int n) {
  if (!j.is_array() || int(j.size()) != n) BadType(n == 2 ? "[x, y]" : n == 3 ? "[x, y, z]" : "[x, y, z, w]", j);
  Vec4 out(0);
  for (int k = 0; k < n; ++k) {
    if (!j[k].is_number()) BadType("a number", j[k]);
    float f = float(j[k].get<double>());
    if (!std::isfinite(f)) BadType("a finite number", j[k]);
    out[k] = f;
  }
  return out;
}

Quat LoadQuat(const Json& j) {
  // Euler degrees [x, y, z] as people write them; [x, y, z, w] for an exact quaternion.
  if (j.is_array() && j.size() == 4) {
    Vec4 v = LoadVec(j, 4);
    if (glm::length(v) < 1e-6f) BadType("a non-zero quaternion", j);
    // The constructor takes w first, while the JSON order is x, y, z, w.
    return glm::normalize(Quat(v.w, v.x, v.y, v.z));
  }
  return QuatFromEuler(Vec3(LoadVec(j, 3)));
}

Color LoadColor(const Json& j) {
  if (j.is_string()) {
    // "#RRGGBB" or "#RRGGBBAA"
    std::string s = j.get<std::string>();
    auto hex = [&](size_t at) { return std::stoi(s.substr(at, 2), nullptr, 16); };
    // Every digit is checked before hex runs, because std::stoi would accept a sign and would
    // throw its own exception type instead of FieldError.
    bool ok = (s.size() == 7 || s.size() == 9) && s[0] == '#' &&
              s.find_first_not_of("0123456789abcdefABCDEF", 1) == std::string::npos;
    if (!ok) BadType("a colour \"#RRGGBB\" or \"#RRGGBBAA\"", j);
    return Color::FromBytes(hex(1), hex(3), hex(5), s.size() == 9 ? hex(7) : 255);
  }
  // Three numbers give an opaque colour. Any other non-string falls through to LoadVec, which
  // demands exactly four.
  if (j.is_array() && j.size() == 3) {
    Vec4 v = LoadVec(j, 3);
    return Color{v.x, v.y, v.z, 1};
  }
  Vec4 v = LoadVec(j, 4);
  return Color{v.x, v.y, v.z, v.w};
}
}  // namespace detail

const FieldInfo* TypeInfo::Field(const std::string& n) const {
  for (auto& f : fields)
    if (f.name == n) return &f;
  return nullptr;
}

const OpInfo* TypeInfo::Op(const std::string& n) const {
  for (auto& o : ops)
    if (o.name == n) return &o;
  return nullptr;
}

Registry& Registry::Get() {
  static Registry r;
  return r;
}

const TypeInfo* Registry::Find(const std::string& name) const {
  auto it = types_.find(name);
  return it == types_.end() ? nullptr : &it->second;
}

const TypeInfo* Registry::Find(const std::type_info& t) const {
  auto it = byType_.find(std::type_index(t));
  return it == byType_.end() ? nullptr : it->second;
}

// Without a type pointer of its own, the component is looked up by its dynamic class, so an
// unregistered class gives null.
const TypeInfo* Registry::TypeOf(const Component& c) const {
  if (c.Type()) return c.Type();
  return Find(typeid(c));
}

const StaticField* Registry::FindStatic(const std::string& qualifiedName) const {
  auto it = statics_.find(qualifiedName);
  return it == statics_.end() ? nullptr : &it->second;
}

void Registry::ResetStatics() const {
  for (auto& r : staticResets_) r();
}

bool Registry::Call(Component& c, const std::string& op, const Value& arg, Value* result) const {
  const TypeInfo* t = TypeOf(c);
  const OpInfo* o = t ? t->Op(op) : nullptr;
  if (!o) return false;
  Value r = o->call(&c, arg);
  if (result) *result = std::move(r);
  return true;
}

}  // namespace sky
