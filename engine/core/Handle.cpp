/*
 * Gives every Object a table slot from construction until MarkDead or its destructor, whichever
 * comes first.
 */
#include "Handle.h"

#include "Object.h"

namespace sky {

HandleTable& HandleTable::Get() {
  static HandleTable table;
  return table;
}

uint32_t HandleTable::Acquire(Object* obj) {
  if (slots_.empty()) slots_.push_back(Slot{});  // slot 0 stays null
  uint32_t index;
  if (!free_.empty()) {
    index = free_.back();
    free_.pop_back();
  } else {
    index = static_cast<uint32_t>(slots_.size());
    slots_.push_back(Slot{});
  }
  slots_[index].ptr = obj;
  return index;
}

void HandleTable::Release(uint32_t index) {
  if (index == 0 || index >= slots_.size()) return;
  Slot& s = slots_[index];
  if (!s.ptr) return;
  s.ptr = nullptr;
  // Slots are reused, so the generation tells owners apart: a handle with slot 5, generation 1
  // reads null once the slot is at 2, even with a new object in it.
  ++s.generation;
  free_.push_back(index);
}

ObjectRef::ObjectRef(const Object* obj) {
  if (obj && obj->IsAlive()) {
    index_ = obj->HandleIndex();
    generation_ = HandleTable::Get().GenerationOf(index_);
  }
}

Object::Object() { handle_ = HandleTable::Get().Acquire(this); }

Object::~Object() { MarkDead(); }

void Object::MarkDead() {
  // The destructor calls this again after an earlier MarkDead; without the check it could release
  // a slot that already belongs to another object.
  if (!alive_) return;
  alive_ = false;
  HandleTable::Get().Release(handle_);
}

}  // namespace sky
