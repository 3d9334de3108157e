// Base of everything a handle can point at: scene objects, components and shared assets.
#pragma once
#include <string>

#include "Handle.h"

namespace sky {

class Object {
 public:
  Object();
  virtual ~Object();
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;

  const std::string& GetName() const { return name_; }
  void SetName(std::string n) { name_ = std::move(n); }
  // False from the moment Destroy is called; the memory lives on until the end of the frame.
  bool IsAlive() const { return alive_; }
  uint32_t HandleIndex() const { return handle_; }

 protected:
  friend class Engine;
  friend class GameObject;
  void MarkDead();

  std::string name_;

 private:
  uint32_t handle_ = 0;
  bool alive_ = true;
};

// Shared assets named by scene fields; one object per run, shared by everyone who names it.
class Asset : public Object {
 public:
  virtual const char* AssetKind() const = 0;
};

}  // namespace sky
