// Device network reachability.
#pragma once

namespace sky {

enum class Reachability { NotReachable, ReachableViaCarrierDataNetwork, ReachableViaLocalAreaNetwork };

inline const char* ReachabilityName(Reachability r) {
  switch (r) {
    case Reachability::NotReachable: return "NotReachable";
    case Reachability::ReachableViaCarrierDataNetwork: return "ReachableViaCarrierDataNetwork";
    case Reachability::ReachableViaLocalAreaNetwork: return "ReachableViaLocalAreaNetwork";
  }
  // Reached only when r holds a number outside the enumerators, such as one cast from an int. The
  // switch has no default, so compilers can warn when a new enumerator lacks a case.
  return "NotReachable";
}

class Network {
 public:
  // Services owns its network through a unique_ptr to this base, so deletion must dispatch to the
  // derived class.
  virtual ~Network() = default;
  virtual Reachability GetReachability() const = 0;
  // Carrier data counts as reachable just as a local network does.
  bool IsReachable() const { return GetReachability() != Reachability::NotReachable; }
};

// A desktop is taken to be on a local network; the game only asks before requesting ads.
class SystemNetwork final : public Network {
 public:
  Reachability GetReachability() const override { return Reachability::ReachableViaLocalAreaNetwork; }
};

class SimNetwork final : public Network {
 public:
  explicit SimNetwork(Reachability r = Reachability::ReachableViaLocalAreaNetwork) : reachability_(r) {}
  Reachability GetReachability() const override { return reachability_; }
  // Takes effect at the next query; nobody is notified.
  void SetReachability(Reachability r) { reachability_ = r; }

 private:
  Reachability reachability_;
};

}  // namespace sky
