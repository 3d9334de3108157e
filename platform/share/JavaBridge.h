// The Android Java bridge as the game sees it: look up a class, create an object, read static
// fields, call instance and static methods. A phone build implements JavaBridge over JNI; the
// desktop and the runner use SimJavaBridge. JavaClass and JavaObject are the handles game code
// holds; with no bridge they are null and every call on them does nothing.
#pragma once
#include <cstdint>
#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace sky::share {

// A Java reference handed out by the bridge; 0 is null.
using JavaRef = int64_t;
// An argument: a Java string, or a reference to an object.
using JavaArg = std::variant<std::string, JavaRef>;
using JavaArgs = std::vector<JavaArg>;

class JavaBridge {
 public:
  virtual ~JavaBridge();
  virtual JavaRef FindClass(const std::string& name) = 0;
  virtual JavaRef NewObject(JavaRef cls, const JavaArgs& args) = 0;
  virtual std::string GetStaticStringField(JavaRef cls, const std::string& field) = 0;
  virtual JavaRef GetStaticObjectField(JavaRef cls, const std::string& field) = 0;
  virtual void CallVoidMethod(JavaRef obj, const std::string& method, const JavaArgs& args) = 0;
  virtual JavaRef CallObjectMethod(JavaRef obj, const std::string& method, const JavaArgs& args) = 0;
  virtual JavaRef CallStaticObjectMethod(JavaRef cls, const std::string& method, const JavaArgs& args) = 0;

  // The bridge of the running app, or null (not on Android); the latest made wins.
  static JavaBridge* Current();

 protected:
  JavaBridge();
  JavaBridge(const JavaBridge&) = delete;
  JavaBridge& operator=(const JavaBridge&) = delete;
};

class JavaObject;

class JavaClass {
 public:
  explicit JavaClass(const std::string& name);
  JavaRef ref() const { return ref_; }
  std::string GetStaticString(const std::string& field) const;
  JavaObject GetStaticObject(const std::string& field) const;
  template <class... A>
  JavaObject CallStaticObject(const std::string& method, const A&... args) const;

 private:
  JavaRef ref_ = 0;
};

class JavaObject {
 public:
  JavaObject() = default;
  explicit JavaObject(JavaRef ref) : ref_(ref) {}
  // A new object of the class `className`, made with `args`.
  template <class... A>
  static JavaObject New(const std::string& className, const A&... args);

  JavaRef ref() const { return ref_; }
  template <class... A>
  void Call(const std::string& method, const A&... args) const;
  template <class... A>
  JavaObject CallObject(const std::string& method, const A&... args) const;

 private:
  JavaRef ref_ = 0;
};

namespace detail {
inline JavaArg ToArg(const std::string& s) { return s; }
inline JavaArg ToArg(const char* s) { return std::string(s); }
inline JavaArg ToArg(const JavaObject& o) { return o.ref(); }
inline JavaArg ToArg(const JavaClass& c) { return c.ref(); }
template <class... A>
JavaArgs Args(const A&... a) {
  return JavaArgs{ToArg(a)...};
}
}  // namespace detail

template <class... A>
JavaObject JavaClass::CallStaticObject(const std::string& method, const A&... args) const {
  JavaBridge* b = JavaBridge::Current();
  return JavaObject(b ? b->CallStaticObjectMethod(ref_, method, detail::Args(args...)) : 0);
}

template <class... A>
JavaObject JavaObject::New(const std::string& className, const A&... args) {
  JavaBridge* b = JavaBridge::Current();
  if (!b) return {};
  JavaRef cls = b->FindClass(className);
  return JavaObject(cls ? b->NewObject(cls, detail::Args(args...)) : 0);
}

template <class... A>
void JavaObject::Call(const std::string& method, const A&... args) const {
  if (JavaBridge* b = JavaBridge::Current()) b->CallVoidMethod(ref_, method, detail::Args(args...));
}

template <class... A>
JavaObject JavaObject::CallObject(const std::string& method, const A&... args) const {
  JavaBridge* b = JavaBridge::Current();
  return JavaObject(b ? b->CallObjectMethod(ref_, method, detail::Args(args...)) : 0);
}

}  // namespace sky::share
