// Value: the loosely typed value that reflection hands to scene events, the runner and tools.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "Handle.h"
#include "Math.h"

namespace sky {

struct Value {
  enum class Kind { None, Bool, Int, Float, String, Vec, Object, List };
  Kind kind = Kind::None;
  bool b = false;
  int64_t i = 0;
  double f = 0;
  bool isFloat32 = false;  // print floats that came from 32-bit fields in their short form
  std::string s;
  Vec4 v{0};
  int dims = 0;
  ObjectRef obj;
  std::vector<Value> list;

  static Value Bool(bool x) {
    Value r;
    r.kind = Kind::Bool;
    r.b = x;
    return r;
  }
  static Value Int(int64_t x) {
    Value r;
    r.kind = Kind::Int;
    r.i = x;
    return r;
  }
  static Value Float(double x, bool f32 = false) {
    Value r;
    r.kind = Kind::Float;
    r.f = x;
    r.isFloat32 = f32;
    return r;
  }
  static Value Str(std::string x) {
    Value r;
    r.kind = Kind::String;
    r.s = std::move(x);
    return r;
  }
  static Value Vector(Vec4 x, int n) {
    Value r;
    r.kind = Kind::Vec;
    r.v = x;
    r.dims = n;
    return r;
  }
  static Value Obj(ObjectRef x) {
    Value r;
    r.kind = Kind::Object;
    r.obj = x;
    return r;
  }
  static Value List(std::vector<Value> x) {
    Value r;
    r.kind = Kind::List;
    r.list = std::move(x);
    return r;
  }

  bool IsNumber() const { return kind == Kind::Int || kind == Kind::Float || kind == Kind::Bool; }
  double AsDouble() const { return kind == Kind::Int ? double(i) : kind == Kind::Bool ? (b ? 1 : 0) : f; }
  bool Truthy() const;
};

// Shortest text that reads back as the same float / double.
std::string FormatFloat32(float x);
std::string FormatFloat64(double x);
// Booleans true/false, integers plain, floats short, vectors "x,y,z", objects by path.
std::string FormatValue(const Value& v);
// The same text in pieces, for whoever only streams it (a hash) and needs no string of it.
struct TextSink {
  virtual void Put(const char* text, std::size_t size) = 0;

 protected:
  ~TextSink() = default;
};
void FormatValueTo(const Value& v, TextSink& out);

}  // namespace sky
