// Generation-checked weak handles: a Ref reads empty once its target is destroyed.
#pragma once
#include <cstddef>
#include <cstdint>
#include <type_traits>
#include <vector>

namespace sky {

class Object;

// Process-wide slot table. Generations only grow, so a handle kept across engine restarts
// (static Agent fields in the scenario runner) can never resolve to a newer object.
class HandleTable {
 public:
  struct Slot {
    Object* ptr = nullptr;
    uint32_t generation = 1;
  };
  static HandleTable& Get();
  uint32_t Acquire(Object* obj);  // returns the slot index; generation in slots_[i]
  void Release(uint32_t index);   // invalidates every handle to the slot
  Object* Resolve(uint32_t index, uint32_t generation) const {
    if (index >= slots_.size()) return nullptr;
    const Slot& s = slots_[index];
    return s.generation == generation ? s.ptr : nullptr;
  }
  uint32_t GenerationOf(uint32_t index) const { return slots_[index].generation; }

 private:
  std::vector<Slot> slots_;
  std::vector<uint32_t> free_;
};

// Untyped weak handle; Ref<T> adds the type.
class ObjectRef {
 public:
  ObjectRef() = default;
  explicit ObjectRef(const Object* obj);
  Object* Get() const { return index_ ? HandleTable::Get().Resolve(index_, generation_) : nullptr; }
  explicit operator bool() const { return Get() != nullptr; }
  // By target: every handle whose target is gone equals an empty one (and nullptr).
  bool operator==(const ObjectRef& o) const { return Get() == o.Get(); }
  bool IsSet() const { return index_ != 0; }

 private:
  uint32_t index_ = 0;  // slot 0 is never handed out: zero is null
  uint32_t generation_ = 0;
};

template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  Ref(const T* obj) : ref_(static_cast<const Object*>(obj)) {}
  template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*> && !std::is_same_v<U, T>>>
  Ref(const Ref<U>& o) : ref_(o.Untyped()) {}
  T* Get() const { return static_cast<T*>(ref_.Get()); }
  T* operator->() const { return Get(); }
  T& operator*() const { return *Get(); }
  explicit operator bool() const { return Get() != nullptr; }
  bool operator==(const Ref& o) const { return ref_ == o.ref_; }
  const ObjectRef& Untyped() const { return ref_; }
  static Ref FromUntyped(const ObjectRef& r) {
    Ref out;
    out.ref_ = r;
    return out;
  }

 private:
  ObjectRef ref_;
};

}  // namespace sky
