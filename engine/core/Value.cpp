/*
 * Turns loosely typed values into a truth value or into text. FormatValue switches on the kind,
 * reads the member that belongs to it, and calls itself for list elements; its float text comes
 * from Shortest.
 */
#include "Value.h"

#include <charconv>
#include <cmath>

#include "Component.h"
#include "GameObject.h"

namespace sky {

namespace {
template <class F>
std::string Shortest(F x) {
  if (std::isnan(x)) return "NaN";
  if (std::isinf(x)) return x > 0 ? "Infinity" : "-Infinity";
  char buf[64];
  // Without a precision argument to_chars writes the fewest digits that read back exactly for the
  // type F, so the float 0.1f gives "0.1", while the same value widened to double would need many
  // more digits.
  auto r = std::to_chars(buf, buf + sizeof buf, x);
  return std::string(buf, r.ptr);
}
}  // namespace

std::string FormatFloat32(float x) { return Shortest(x); }
std::string FormatFloat64(double x) { return Shortest(x); }

// Vectors and lists are false whatever they hold, and a NaN float is true because it compares
// unequal to 0.
bool Value::Truthy() const {
  switch (kind) {
    case Kind::Bool: return b;
    case Kind::Int: return i != 0;
    case Kind::Float: return f != 0;
    case Kind::String: return !s.empty();
    case Kind::Object: return obj.Get() != nullptr;
    default: return false;
  }
}

std::string FormatValue(const Value& v) {
  switch (v.kind) {
    case Value::Kind::None: return "<none>";
    case Value::Kind::Bool: return v.b ? "true" : "false";
    case Value::Kind::Int: return std::to_string(v.i);
    case Value::Kind::Float: return v.isFloat32 ? FormatFloat32(float(v.f)) : FormatFloat64(v.f);
    case Value::Kind::String: return v.s;
    case Value::Kind::Vec: {
      std::string out;
      for (int k = 0; k < v.dims; ++k) {
        if (k) out += ',';
        out += FormatFloat32(v.v[k]);
      }
      return out;
    }
    case Value::Kind::Object: {
      Object* o = v.obj.Get();
      if (!o) return "<none>";
      if (auto* go = dynamic_cast<GameObject*>(o)) return go->Path();
      // A component prints the same path as its object; its own name appears only when it has no
      // object.
      if (auto* c = dynamic_cast<Component*>(o)) return c->gameObject() ? c->gameObject()->Path() : c->GetName();
      return o->GetName();
    }
    case Value::Kind::List: {
      std::string out = "[";
      for (size_t k = 0; k < v.list.size(); ++k) {
        if (k) out += ',';
        // Strings inside a list are not quoted, so the two elements "a,b" and "c" print as
        // [a,b,c].
        out += FormatValue(v.list[k]);
      }
      return out + "]";
    }
  }
  return "";
}

}  // namespace sky
