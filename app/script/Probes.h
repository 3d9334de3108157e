// The expressions a scenario can read (`pref.int KEY`, `vehicle.position`, ...): one probe per
// kind, in a table, over what the running file lends them.
#pragma once
#include <filesystem>
#include <initializer_list>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/script/Ast.h"
#include "app/script/Value.h"
#include "engine/core/Reflection.h"

namespace sky {

class ChaseCamera;
class Engine;
class GameObject;
class PrefStore;
class VehicleController;
struct Services;

// A line that cannot run: ends the file with ERROR FILE:LINE: reason.
struct LineError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

[[noreturn]] inline void Fail(const std::string& why) { throw LineError(why); }

// What a probe may ask of the file being played; each call fails the line when it cannot answer.
class ProbeHost {
 public:
  virtual Engine& E() = 0;
  virtual PrefStore& Prefs() = 0;
  virtual Services& RunServices() = 0;
  virtual Value StaticValue(const std::string& name) = 0;
  virtual Value FieldValue(const script::MemberPath& m) = 0;
  virtual GameObject* Object(const std::string& word) = 0;
  virtual VehicleController& Player() = 0;
  virtual ChaseCamera& Chase() = 0;
  virtual std::vector<std::string> AnalyticsNames() const = 0;
  virtual std::vector<std::string> SharedTexts() const = 0;
  virtual std::filesystem::path NotificationsFile() = 0;

 protected:
  ~ProbeHost() = default;
};

script::Value Probe(const script::Expr& x, ProbeHost& host);

}  // namespace sky
