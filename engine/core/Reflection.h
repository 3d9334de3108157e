// Reflection: each component type lists its serialised fields and named operations in one
// reflect(Registry&) function beside the class. The scene loader, scene-bound events, delayed
// calls and the scenario runner all go through it.
#pragma once
#include <cmath>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <sstream>
#include <stdexcept>
#include <string>
#include <tuple>
#include <type_traits>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "Component.h"
#include "GameObject.h"
#include "Object.h"
#include "Value.h"

namespace sky {

using Json = nlohmann::json;

// A problem with one field's data; the loader adds the file and object path.
struct FieldError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// What the scene loader offers while it fills fields.
class LoadContext {
 public:
  virtual ~LoadContext() = default;
  // Ref loading calls GetComponent on the result without a null test, so an implementation has to
  // report an unknown path by throwing. The same holds for templates.
  virtual GameObject* ResolvePath(const std::string& path) = 0;
  virtual Asset* ResolveAsset(const std::string& kind, const std::string& name) = 0;
  virtual GameObject* ResolveTemplate(const std::string& name) = 0;
  // The template `name` from content file `file`, read only if the template isn't known yet.
  virtual GameObject* ResolveTemplateIn(const std::string& file, const std::string& name) {
    (void)file;
    // The default drops the file name; a context that can read further content files has to
    // override this.
    return ResolveTemplate(name);
  }
};

// Original -> copy, for handles that point inside a subtree being copied.
struct CloneMap {
  // Keys are the originals and values their copies. The map does not own either side.
  std::unordered_map<const Object*, Object*> map;
  // An object outside the copied subtree is not in the map and comes back unchanged, so the copy
  // goes on pointing at the same target as the original. Null passes through in the same way.
  Object* Remap(Object* o) const {
    auto it = map.find(o);
    return it == map.end() ? o : it->second;
  }
};

// The values a number field accepts, both ends included: scene data outside is refused at load
// (naming file, object, type and field), a script's `set` outside does not fit.
struct FieldRange {
  double min;
  double max;
};

// Type-erased access to one member. The void pointers must be made from the right type: closures
// from TypeBuilder expect a Component*, those from RecordFields a pointer to the record itself. On
// bad input load throws FieldError, while set returns false.
struct FieldInfo {
  std::string name;
  std::function<void(void*, const Json&, LoadContext&)> load;
  std::function<Value(const void*)> get;
  std::function<bool(void*, const Value&)> set;
  std::function<void(void*, const void*, const CloneMap&)> copy;
};

// With arity 0 the call ignores its argument. An operation that returns void yields a default
// Value.
struct OpInfo {
  std::string name;
  int arity = 0;
  std::function<Value(void*, const Value&)> call;
};

struct TypeInfo {
  std::string name;
  // Which per-frame callbacks the class declares (unregistered classes count as having all).
  bool hasFixedUpdate = true, hasUpdate = true, hasLateUpdate = true;
  std::function<std::unique_ptr<Component>()> create;
  std::vector<FieldInfo> fields;
  std::vector<OpInfo> ops;
  // Run by the scene loader once a component's fields are set: empty when the values make
  // sense together, else what is wrong, named by field.
  std::function<std::string(const Component&)> check;
  const FieldInfo* Field(const std::string& n) const;
  const OpInfo* Op(const std::string& n) const;
};

struct StaticField {
  std::function<Value()> get;
  std::function<bool(const Value&)> set;
};

// ---------------------------------------------------------------- field traits
template <class T, class = void>
struct FieldTraits;  // specialised below for every field type the game uses

template <class T>
concept Record = requires {
  T::reflectRecord;
};

namespace detail {
// Being noreturn, it lets a Load function use the value straight after its check, with no else
// branch.
[[noreturn]] void BadType(const char* want, const Json& j);
template <class T>
constexpr bool kIsRef = false;
template <class T>
constexpr bool kIsRef<Ref<T>> = true;
}  // namespace detail

template <>
struct FieldTraits<bool> {
  static void Load(bool& x, const Json& j, LoadContext&) {
    if (!j.is_boolean()) detail::BadType("a boolean", j);
    x = j.get<bool>();
  }
  static Value Get(const bool& x) { return Value::Bool(x); }
  // Looser than Load, which takes a real JSON boolean only: here a number sets true unless it is
  // 0, so 0.5 gives true.
  static bool Set(bool& x, const Value& v) {
    if (!v.IsNumber()) return false;
    x = v.kind == Value::Kind::Bool ? v.b : v.AsDouble() != 0;
    return true;
  }
  static void Copy(bool& d, const bool& s, const CloneMap&) { d = s; }
};

template <class T>
struct FieldTraits<T, std::enable_if_t<std::is_integral_v<T> && !std::is_same_v<T, bool>>> {
  static void Load(T& x, const Json& j, LoadContext&) {
    // The JSON type counts, not the value: 3.0 is stored as a floating-point number and is
    // refused, while 3 is accepted.
    if (!j.is_number_integer()) detail::BadType("a whole number", j);
    // Read at 64 bits and compared before narrowing, so that 300 for a uint8_t field throws
    // instead of wrapping to 44.
    auto v = j.get<int64_t>();
    if (v < int64_t(std::numeric_limits<T>::min()) || v > int64_t(std::numeric_limits<T>::max()))
      throw FieldError("number out of range: " + j.dump());
    x = T(v);
  }
  static Value Get(const T& x) { return Value::Int(int64_t(x)); }
  static bool Set(T& x, const Value& v) {
    // A Float value is refused rather than rounded, even if it is whole. A Bool counts as 0 or 1.
    if (v.kind != Value::Kind::Int && v.kind != Value::Kind::Bool) return false;
    int64_t n = v.kind == Value::Kind::Bool ? v.b : v.i;
    if (n < int64_t(std::numeric_limits<T>::min()) || n > int64_t(std::numeric_limits<T>::max())) return false;
    x = T(n);
    return true;
  }
  static void Copy(T& d, const T& s, const CloneMap&) { d = s; }
};

// A numbered enum reads and writes as its number: scene data and scripts speak the protocol's
// numbers, code speaks names.
template <class T>
struct FieldTraits<T, std::enable_if_t<std::is_enum_v<T>>> {
  using N = std::underlying_type_t<T>;
  static void Load(T& x, const Json& j, LoadContext& c) {
    N n{};
    FieldTraits<N>::Load(n, j, c);
    x = T(n);
  }
  static Value Get(const T& x) { return Value::Int(int64_t(N(x))); }
  static bool Set(T& x, const Value& v) {
    N n{};
    if (!FieldTraits<N>::Set(n, v)) return false;
    x = T(n);
    return true;
  }
  static void Copy(T& d, const T& s, const CloneMap&) { d = s; }
};

template <class T>
struct FieldTraits<T, std::enable_if_t<std::is_floating_point_v<T>>> {
  static void Load(T& x, const Json& j, LoadContext&) {
    if (!j.is_number()) detail::BadType("a number", j);
    x = T(j.get<double>());
    // 1e308 is valid JSON but infinite as a float: no physics or timer survives that.
    if (!std::isfinite(x)) detail::BadType("a finite number", j);
  }
  // The second argument records whether the field is single precision, which the widened double no
  // longer shows.
  static Value Get(const T& x) { return Value::Float(double(x), std::is_same_v<T, float>); }
  static bool Set(T& x, const Value& v) {
    if (!v.IsNumber()) return false;
    x = T(v.AsDouble());
    return true;
  }
  static void Copy(T& d, const T& s, const CloneMap&) { d = s; }
};

template <>
struct FieldTraits<std::string> {
  static void Load(std::string& x, const Json& j, LoadContext&) {
    if (!j.is_string()) detail::BadType("a string", j);
    x = j.get<std::string>();
  }
  static Value Get(const std::string& x) { return Value::Str(x); }
  static bool Set(std::string& x, const Value& v) {
    if (v.kind != Value::Kind::String) return false;
    x = v.s;
    return true;
  }
  static void Copy(std::string& d, const std::string& s, const CloneMap&) { d = s; }
};

namespace detail {
Vec4 LoadVec(const Json& j, int n);
Quat LoadQuat(const Json& j);
Color LoadColor(const Json& j);
}  // namespace detail

template <class V>
struct FieldTraits<V, std::enable_if_t<std::is_same_v<V, Vec2> || std::is_same_v<V, Vec3> || std::is_same_v<V, Vec4>>> {
  static constexpr int N = V::length();
  // LoadVec returns four components whatever N is; converting to V drops the zero padding.
  static void Load(V& x, const Json& j, LoadContext&) { x = V(detail::LoadVec(j, N)); }
  static Value Get(const V& x) {
    Vec4 out(0);
    for (int k = 0; k < N; ++k) out[k] = x[k];
    return Value::Vector(out, N);
  }
  static bool Set(V& x, const Value& v) {
    // The dimensions must match exactly, so a two-component value cannot half-fill a Vec3.
    if (v.kind != Value::Kind::Vec || v.dims != N) return false;
    for (int k = 0; k < N; ++k) x[k] = v.v[k];
    return true;
  }
  static void Copy(V& d, const V& s, const CloneMap&) { d = s; }
};

template <>
struct FieldTraits<Quat> {
  static void Load(Quat& x, const Json& j, LoadContext&) { x = detail::LoadQuat(j); }
  static Value Get(const Quat& q) { return Value::Vector(Vec4(q.x, q.y, q.z, q.w), 4); }
  static bool Set(Quat& x, const Value& v) {
    if (v.kind != Value::Kind::Vec) return false;
    if (v.dims == 3)
      x = QuatFromEuler(Vec3(v.v));
    else if (v.dims == 4)
      x = Quat(v.v.w, v.v.x, v.v.y, v.v.z);
    else
      return false;
    return true;
  }
  static void Copy(Quat& d, const Quat& s, const CloneMap&) { d = s; }
};

// A transform's local values: loaded and set through a copy, so the write goes through the value's
// assignment and the cached world pose follows.
template <class T>
struct FieldTraits<LocalValue<T>> {
  // x is assigned only after the inner Load returns, so data that throws leaves the transform as
  // it was.
  static void Load(LocalValue<T>& x, const Json& j, LoadContext& c) {
    T v = x;
    FieldTraits<T>::Load(v, j, c);
    x = v;
  }
  static Value Get(const LocalValue<T>& x) { return FieldTraits<T>::Get(x.get()); }
  static bool Set(LocalValue<T>& x, const Value& val) {
    T v = x;
    if (!FieldTraits<T>::Set(v, val)) return false;
    x = v;
    return true;
  }
  static void Copy(LocalValue<T>& d, const LocalValue<T>& s, const CloneMap&) { d = s; }
};

template <>
struct FieldTraits<Color> {
  static void Load(Color& x, const Json& j, LoadContext&) { x = detail::LoadColor(j); }
  static Value Get(const Color& c) { return Value::Vector(Vec4(c.r, c.g, c.b, c.a), 4); }
  // Accepts three or four components; with three the colour becomes opaque, so (0.2, 0.4, 0.6)
  // gets alpha 1.
  static bool Set(Color& x, const Value& v) {
    if (v.kind != Value::Kind::Vec || v.dims < 3) return false;
    x = Color{v.v.x, v.v.y, v.v.z, v.dims == 4 ? v.v.w : 1.f};
    return true;
  }
  static void Copy(Color& d, const Color& s, const CloneMap&) { d = s; }
};

// Handles: to an object by path, to a component of type T on the object at a path, to a
// shared asset by name, or to a template with {"template": name} (+ "file": the content file
// that holds it, read on first use, when the scene does not include it).
template <class T>
struct FieldTraits<Ref<T>> {
  // The handle's type picks the route at compile time. Assets are resolved by kind and name;
  // everything else first resolves to a GameObject, which is either stored itself or searched for
  // the component. JSON null clears the handle.
  static void Load(Ref<T>& x, const Json& j, LoadContext& ctx) {
    if (j.is_null()) {
      x = nullptr;
      return;
    }
    if constexpr (std::is_base_of_v<Asset, T>) {
      if (!j.is_string()) detail::BadType("an asset name", j);
      Asset* a = ctx.ResolveAsset(T::kAssetKind, j.get<std::string>());
      // The downcast is unchecked, so ResolveAsset has to return an object whose class really
      // matches T::kAssetKind.
      x = Ref<T>(static_cast<T*>(a));
    } else {
      GameObject* go = nullptr;
      if (j.is_object() && j.contains("template")) {
        if (!j["template"].is_string()) detail::BadType("a template name", j);
        // Without this loop a misspelt "file" key would be ignored, and the template would be
        // looked up as if no file had been given.
        for (auto it = j.begin(); it != j.end(); ++it)
          if (it.key() != "template" && it.key() != "file")
            throw FieldError("unknown key '" + it.key() + "' in a template handle");
        if (j.contains("file")) {
          if (!j["file"].is_string()) detail::BadType("a content file name", j);
          go = ctx.ResolveTemplateIn(j["file"].get<std::string>(), j["template"].get<std::string>());
        } else {
          go = ctx.ResolveTemplate(j["template"].get<std::string>());
        }
      } else if (j.is_string()) {
        go = ctx.ResolvePath(j.get<std::string>());
      } else {
        detail::BadType("an object path", j);
      }
      if constexpr (std::is_same_v<T, GameObject>) {
        x = Ref<T>(go);
      } else {
        T* c = go->GetComponent<T>();
        if (!c) throw FieldError("object '" + go->Path() + "' has no component of the needed type");
        x = Ref<T>(c);
      }
    }
  }
  static Value Get(const Ref<T>& x) { return Value::Obj(x.Untyped()); }
  // Tries the object itself as a T, then, for component handles, a matching component on the given
  // GameObject. None and a handle that resolves to null both clear x and count as success. An
  // object of an unsuitable type returns false and leaves x unchanged.
  static bool Set(Ref<T>& x, const Value& v) {
    if (v.kind == Value::Kind::None) {
      x = nullptr;
      return true;
    }
    if (v.kind != Value::Kind::Object) return false;
    Object* o = v.obj.Get();
    if (!o) {
      x = nullptr;
      return true;
    }
    if (auto* t = dynamic_cast<T*>(o)) {
      x = Ref<T>(t);
      return true;
    }
    if constexpr (std::is_base_of_v<Component, T>) {
      if (auto* go = dynamic_cast<GameObject*>(o))
        if (T* c = go->GetComponent<T>()) {
          x = Ref<T>(c);
          return true;
        }
    }
    return false;
  }
  static void Copy(Ref<T>& d, const Ref<T>& s, const CloneMap& m) {
    Object* o = m.Remap(static_cast<Object*>(s.Get()));
    // The cast relies on the clone map pairing each original with a copy of the same class.
    d = Ref<T>(static_cast<T*>(o));
  }
};

template <class T>
struct FieldTraits<std::vector<T>> {
  static void Load(std::vector<T>& x, const Json& j, LoadContext& ctx) {
    if (!j.is_array()) detail::BadType("a list", j);
    // Without the clear, resize would keep old elements, and a record whose JSON names only some
    // fields would inherit the old values of the others.
    x.clear();
    x.resize(j.size());
    for (size_t k = 0; k < j.size(); ++k) {
      try {
        FieldTraits<T>::Load(x[k], j[k], ctx);
      } catch (const FieldError& e) {
        // Each level adds its own prefix as the error passes up, which builds a path: a bad third
        // element in a record's field "slots" reads "slots: [2]: expected ...".
        throw FieldError("[" + std::to_string(k) + "]: " + e.what());
      }
    }
  }
  static Value Get(const std::vector<T>& x) {
    std::vector<Value> out;
    out.reserve(x.size());
    for (auto& e : x) out.push_back(FieldTraits<T>::Get(e));
    return Value::List(std::move(out));
  }
  static bool Set(std::vector<T>& x, const Value& v) {
    if (v.kind != Value::Kind::List) return false;
    // Filled aside and moved in at the end, so one unsuitable element leaves the existing list
    // whole.
    std::vector<T> tmp(v.list.size());
    for (size_t k = 0; k < tmp.size(); ++k)
      if (!FieldTraits<T>::Set(tmp[k], v.list[k])) return false;
    x = std::move(tmp);
    return true;
  }
  // Copies element by element instead of assigning the vector, so that handles inside the list go
  // through the clone map.
  static void Copy(std::vector<T>& d, const std::vector<T>& s, const CloneMap& m) {
    d.resize(s.size());
    for (size_t k = 0; k < s.size(); ++k) FieldTraits<T>::Copy(d[k], s[k], m);
  }
};

// ---------------------------------------------------------------- records
// Plain data classes nested in controllers (ad slot records, ...): declare
//   static constexpr bool reflectRecord = true; static void Reflect(RecordFields<Self>&);
template <class S>
class RecordFields {
 public:
  template <class F>
  RecordFields& field(const std::string& name, F S::*member) {
    FieldInfo fi;
    fi.name = name;
    fi.load = [member](void* o, const Json& j, LoadContext& c) {
      FieldTraits<F>::Load(static_cast<S*>(o)->*member, j, c);
    };
    fi.get = [member](const void* o) { return FieldTraits<F>::Get(static_cast<const S*>(o)->*member); };
    fi.set = [member](void* o, const Value& v) { return FieldTraits<F>::Set(static_cast<S*>(o)->*member, v); };
    fi.copy = [member](void* d, const void* s, const CloneMap& m) {
      FieldTraits<F>::Copy(static_cast<S*>(d)->*member, static_cast<const S*>(s)->*member, m);
    };
    fields_.push_back(std::move(fi));
    return *this;
  }
  const std::vector<FieldInfo>& fields() const { return fields_; }
  static const RecordFields& Get() {
    static const RecordFields r = [] {
      RecordFields f;
      S::Reflect(f);
      return f;
    }();
    return r;
  }

 private:
  std::vector<FieldInfo> fields_;
};

template <Record S>
struct FieldTraits<S> {
  // Writes only the fields named in the JSON; the others keep what x already holds, such as the
  // class's defaults. Keys are applied one at a time, so an error leaves the earlier ones written.
  static void Load(S& x, const Json& j, LoadContext& c) {
    if (!j.is_object()) detail::BadType("an object", j);
    const auto& fs = RecordFields<S>::Get().fields();
    for (auto it = j.begin(); it != j.end(); ++it) {
      const FieldInfo* f = nullptr;
      for (auto& fi : fs)
        if (fi.name == it.key()) f = &fi;
      if (!f) throw FieldError("unknown field '" + it.key() + "'");
      try {
        f->load(&x, it.value(), c);
      } catch (const FieldError& e) {
        throw FieldError(it.key() + ": " + e.what());
      }
    }
  }
  // The values come without names, in registration order, so reordering the field calls changes
  // what a reader finds at each index.
  static Value Get(const S& x) {
    std::vector<Value> out;
    for (auto& f : RecordFields<S>::Get().fields()) out.push_back(f.get(&x));
    return Value::List(std::move(out));
  }
  // A record can be read and copied but not set as a whole. As a result a vector of records
  // accepts only an empty list, which clears it.
  static bool Set(S&, const Value&) { return false; }
  // Goes through the registered fields so that nested handles are remapped. A member that Reflect
  // does not list is not copied.
  static void Copy(S& d, const S& s, const CloneMap& m) {
    for (auto& f : RecordFields<S>::Get().fields()) f.copy(&d, &s, m);
  }
};

// ---------------------------------------------------------------- operations
namespace detail {
// A parameter of type Value receives the argument untouched. For other types the rules of Set
// apply, so an int parameter refuses a Float value.
template <class A>
bool FromValue(A& out, const Value& v) {
  if constexpr (std::is_same_v<A, Value>) {
    out = v;
    return true;
  } else {
    return FieldTraits<A>::Set(out, v);
  }
}
// The return type, stripped of reference and const, needs a FieldTraits specialisation; without
// one, binding the operation does not compile.
template <class R>
Value ToValue(R&& r) {
  using D = std::decay_t<R>;
  return FieldTraits<D>::Get(r);
}
}  // namespace detail

class Registry;

template <class T>
class TypeBuilder {
 public:
  TypeBuilder(Registry& r, TypeInfo& t) : reg_(r), info_(t) {}
  template <class F>
  TypeBuilder& field(const std::string& name, F T::*member) {
    FieldInfo fi;
    fi.name = name;
    fi.load = [member](void* o, const Json& j, LoadContext& c) {
      FieldTraits<F>::Load(static_cast<T*>(static_cast<Component*>(o))->*member, j, c);
    };
    fi.get = [member](const void* o) {
      return FieldTraits<F>::Get(static_cast<const T*>(static_cast<const Component*>(o))->*member);
    };
    fi.set = [member](void* o, const Value& v) {
      return FieldTraits<F>::Set(static_cast<T*>(static_cast<Component*>(o))->*member, v);
    };
    fi.copy = [member](void* d, const void* s, const CloneMap& m) {
      FieldTraits<F>::Copy(static_cast<T*>(static_cast<Component*>(d))->*member,
                           static_cast<const T*>(static_cast<const Component*>(s))->*member, m);
    };
    Replace(info_.fields, std::move(fi));
    return *this;
  }
  // A number field with the values it accepts.
  template <class F>
  TypeBuilder& field(const std::string& name, F T::*member, FieldRange range) {
    static_assert(std::is_arithmetic_v<F> && !std::is_same_v<F, bool>, "a range is for number fields");
    field(name, member);
    FieldInfo* fi = nullptr;
    for (auto& x : info_.fields)
      if (x.name == name) fi = &x;
    auto check = [range](double v) { return v >= range.min && v <= range.max; };
    fi->load = [member, range, check](void* o, const Json& j, LoadContext& c) {
      F v{};
      FieldTraits<F>::Load(v, j, c);
      if (!check(double(v)))
        throw FieldError(FormatValue(FieldTraits<F>::Get(v)) + " is out of range (" +
                         FormatValue(Value::Float(range.min)) + " to " + FormatValue(Value::Float(range.max)) + ")");
      static_cast<T*>(static_cast<Component*>(o))->*member = v;
    };
    fi->set = [member, check](void* o, const Value& val) {
      F v{};
      if (!FieldTraits<F>::Set(v, val) || !check(double(v))) return false;
      static_cast<T*>(static_cast<Component*>(o))->*member = v;
      return true;
    };
    return *this;
  }
  // A field behind a getter and a setter (validation in one place).
  template <class F>
  TypeBuilder& property(const std::string& name, F (T::*getter)() const, void (T::*setter)(F)) {
    FieldInfo fi;
    fi.name = name;
    fi.load = [getter, setter](void* o, const Json& j, LoadContext& c) {
      auto* t = static_cast<T*>(static_cast<Component*>(o));
      std::decay_t<F> v = (t->*getter)();
      FieldTraits<std::decay_t<F>>::Load(v, j, c);
      (t->*setter)(v);
    };
    fi.get = [getter](const void* o) {
      return FieldTraits<std::decay_t<F>>::Get((static_cast<const T*>(static_cast<const Component*>(o))->*getter)());
    };
    fi.set = [getter, setter](void* o, const Value& val) {
      auto* t = static_cast<T*>(static_cast<Component*>(o));
      std::decay_t<F> v = (t->*getter)();
      if (!FieldTraits<std::decay_t<F>>::Set(v, val)) return false;
      (t->*setter)(v);
      return true;
    };
    fi.copy = [getter, setter](void* d, const void* s, const CloneMap&) {
      (static_cast<T*>(static_cast<Component*>(d))->*setter)(
          (static_cast<const T*>(static_cast<const Component*>(s))->*getter)());
    };
    Replace(info_.fields, std::move(fi));
    return *this;
  }
  template <class R, class... A>
  TypeBuilder& op(const std::string& name, R (T::*fn)(A...)) {
    static_assert(sizeof...(A) <= 1, "operations take at most one argument");
    OpInfo oi;
    oi.name = name;
    oi.arity = int(sizeof...(A));
    oi.call = [fn](void* o, const Value& arg) -> Value {
      T* t = static_cast<T*>(static_cast<Component*>(o));
      if constexpr (sizeof...(A) == 0) {
        if constexpr (std::is_void_v<R>) {
          (t->*fn)();
          return Value{};
        } else {
          return detail::ToValue((t->*fn)());
        }
      } else {
        using A0 = std::decay_t<std::tuple_element_t<0, std::tuple<A...>>>;
        A0 a{};
        if (!detail::FromValue(a, arg)) throw FieldError("argument has the wrong type");
        if constexpr (std::is_void_v<R>) {
          (t->*fn)(a);
          return Value{};
        } else {
          return detail::ToValue((t->*fn)(a));
        }
      }
    };
    Replace(info_.ops, std::move(oi));
    return *this;
  }
  // Takes the fields and operations of a registered base class.
  template <class B>
  TypeBuilder& inherits();

  // The field named last holds numbers from `lo` to `hi` (each element of a vector or list): a
  // scene file with a value past them fails to load, naming the field and the value.
  TypeBuilder& within(double lo, double hi) {
    FieldInfo& f = info_.fields.back();
    f.load = [load = f.load, get = f.get, lo, hi](void* o, const Json& j, LoadContext& c) {
      load(o, j, c);
      CheckWithin(get(o), lo, hi);
    };
    return *this;
  }
  // A check of the loaded component as a whole (see TypeInfo::check).
  TypeBuilder& check(std::string (*fn)(const T&)) {
    info_.check = [fn](const Component& c) { return fn(static_cast<const T&>(c)); };
    return *this;
  }

 private:
  static void CheckWithin(const Value& v, double lo, double hi) {
    auto one = [&](double x) {
      if (!(x >= lo && x <= hi)) {
        std::ostringstream out;
        out << "must be from " << lo << " to " << hi << ", not " << x;
        throw FieldError(out.str());
      }
    };
    if (v.IsNumber()) one(v.AsDouble());
    if (v.kind == Value::Kind::Vec)
      for (int k = 0; k < v.dims; ++k) one(v.v[k]);
    if (v.kind == Value::Kind::List)
      for (const Value& e : v.list) CheckWithin(e, lo, hi);
  }

  // A repeated name overwrites the entry in place and keeps its position. The last registration
  // wins: call inherits first and then field to override a base entry, because the reverse order
  // puts the base's version back.
  template <class E>
  static void Replace(std::vector<E>& list, E e) {
    for (auto& x : list)
      if (x.name == e.name) {
        x = std::move(e);
        return;
      }
    list.push_back(std::move(e));
  }
  Registry& reg_;
  TypeInfo& info_;
};

class Registry {
 public:
  static Registry& Get();

  template <class T>
  TypeBuilder<T> type(const std::string& name) {
    TypeInfo& t = types_[name];
    t.name = name;
    if constexpr (std::is_default_constructible_v<T> && !std::is_abstract_v<T>)
      t.create = [] { return std::unique_ptr<Component>(new T()); };
    byType_[std::type_index(typeid(T))] = &t;
    // An inherited callback names Component's own member; a declared one names the class's.
    t.hasFixedUpdate = !std::is_same_v<decltype(&T::FixedUpdate), void (Component::*)()>;
    t.hasUpdate = !std::is_same_v<decltype(&T::Update), void (Component::*)()>;
    t.hasLateUpdate = !std::is_same_v<decltype(&T::LateUpdate), void (Component::*)()>;
    return TypeBuilder<T>(*this, t);
  }
  const TypeInfo* Find(const std::string& name) const;
  const TypeInfo* Find(const std::type_info& t) const;
  template <class T>
  const TypeInfo* Find() const {
    return Find(typeid(T));
  }
  const TypeInfo* TypeOf(const Component& c) const;

  template <class F>
  void staticField(const std::string& qualifiedName, F* var) {
    statics_[qualifiedName] = StaticField{[var] { return FieldTraits<F>::Get(*var); },
                                          [var](const Value& v) { return FieldTraits<F>::Set(*var, v); }};
  }
  // A static value behind a getter and a setter ("Time.timeScale").
  void staticProperty(const std::string& qualifiedName, StaticField f) { statics_[qualifiedName] = std::move(f); }
  const StaticField* FindStatic(const std::string& qualifiedName) const;
  // Resets registered statics (Ref<> and value types) to the values they had at registration.
  void AddStaticReset(std::function<void()> reset) { staticResets_.push_back(std::move(reset)); }
  void ResetStatics() const;

  // Calls an operation by name. Unknown name: returns false and does nothing.
  bool Call(Component& c, const std::string& op, const Value& arg = Value{}, Value* result = nullptr) const;

 private:
  // References to std::map elements survive later insertions. TypeBuilder and byType_ depend on
  // this, so a container that moves its elements would leave them dangling.
  std::map<std::string, TypeInfo> types_;
  std::unordered_map<std::type_index, TypeInfo*> byType_;
  std::map<std::string, StaticField> statics_;
  // Run in registration order by ResetStatics.
  std::vector<std::function<void()>> staticResets_;
};

template <class T>
template <class B>
TypeBuilder<T>& TypeBuilder<T>::inherits() {
  // Copies the entries the base has at this moment; later additions to the base do not reach T.
  // The create function and the callback flags are not taken over and remain T's own.
  const TypeInfo* base = reg_.template Find<B>();
  if (!base) throw std::logic_error("base type registered after its derived type");
  for (auto& f : base->fields) Replace(info_.fields, f);
  for (auto& o : base->ops) Replace(info_.ops, o);
  return *this;
}

// A static Ref<> / value that the runner's fresh process state must reset.
template <class F>
void RegisterStatic(Registry& r, const std::string& qualifiedName, F* var) {
  r.staticField(qualifiedName, var);
  // The closure holds its own copy, so later writes to the variable do not change what a reset
  // restores.
  F initial = *var;
  r.AddStaticReset([var, initial] { *var = initial; });
}

}  // namespace sky
