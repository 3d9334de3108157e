/*
 * Writes a Value as text, piece by piece, into a TextSink. FormatValueTo picks the form by kind
 * and calls itself for list elements, while FormatValue collects the same pieces into a string.
 * Numbers go through one shortest-form helper, so a number reads the same whether it is formatted
 * alone or inside a Value.
 */
#include "Value.h"

#include <charconv>
#include <cmath>

#include "Component.h"
#include "GameObject.h"

namespace sky {

namespace {

// Shortest text that reads back as the same number; its length.
template <class F>
std::size_t Shortest(F x, char (&buf)[64]) {
  // These three are spelled out here because to_chars would write its own "nan" and "inf".
  const char* text = nullptr;
  if (std::isnan(x)) text = "NaN";
  if (std::isinf(x)) text = x > 0 ? "Infinity" : "-Infinity";
  if (text) {
    const std::size_t n = std::char_traits<char>::length(text);
    std::copy(text, text + n, buf);
    return n;
  }
  // No terminating zero is written, so callers must use the returned length.
  return std::size_t(std::to_chars(buf, buf + sizeof buf, x).ptr - buf);
}

template <class F>
std::string Shortest(F x) {
  char buf[64];
  return std::string(buf, Shortest(x, buf));
}

template <class F>
void PutShortest(F x, TextSink& out) {
  char buf[64];
  out.Put(buf, Shortest(x, buf));
}

struct StringSink : TextSink {
  std::string text;
  void Put(const char* p, std::size_t n) override { text.append(p, n); }
};

void Put(TextSink& out, std::string_view s) { out.Put(s.data(), s.size()); }

}  // namespace

std::string FormatFloat32(float x) { return Shortest(x); }
std::string FormatFloat64(double x) { return Shortest(x); }

// Vectors and lists count as false whatever they hold, as does an object reference that no longer
// resolves. NaN counts as true, since it differs from 0.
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

void FormatValueTo(const Value& v, TextSink& out) {
  switch (v.kind) {
    case Value::Kind::None: Put(out, "<none>"); return;
    case Value::Kind::Bool: Put(out, v.b ? "true" : "false"); return;
    case Value::Kind::Int: {
      // The longest int64_t, the lowest negative one, takes 20 characters.
      char buf[24];
      out.Put(buf, std::size_t(std::to_chars(buf, buf + sizeof buf, v.i).ptr - buf));
      return;
    }
    case Value::Kind::Float:
      // The width decides the digits: 0.1 from a 32-bit field prints as 0.1 after narrowing, but
      // as 0.10000000149011612 if left a double.
      if (v.isFloat32)
        PutShortest(float(v.f), out);
      else
        PutShortest(v.f, out);
      return;
    case Value::Kind::String: Put(out, v.s); return;
    case Value::Kind::Vec:
      // dims says how many of the four components count; 0 writes nothing.
      for (int k = 0; k < v.dims; ++k) {
        if (k) Put(out, ",");
        PutShortest(v.v[k], out);
      }
      return;
    case Value::Kind::Object: {
      Object* o = v.obj.Get();
      // A reference to nothing prints just like Kind::None.
      if (!o) return Put(out, "<none>");
      if (auto* go = dynamic_cast<GameObject*>(o)) return Put(out, go->Path());
      // A component is named by its object's path, so two components on one object print alike;
      // only one without an object falls back to its own name.
      if (auto* c = dynamic_cast<Component*>(o))
        return Put(out, c->gameObject() ? c->gameObject()->Path() : c->GetName());
      return Put(out, o->GetName());
    }
    case Value::Kind::List:
      Put(out, "[");
      // Strings inside are neither quoted nor escaped, so the text can't be split back into
      // elements reliably.
      for (size_t k = 0; k < v.list.size(); ++k) {
        if (k) Put(out, ",");
        FormatValueTo(v.list[k], out);
      }
      Put(out, "]");
      return;
  }
}

std::string FormatValue(const Value& v) {
  StringSink sink;
  FormatValueTo(v, sink);
  // The move is needed: a member of a local is not moved by a plain return.
  return std::move(sink.text);
}

}  // namespace sky
