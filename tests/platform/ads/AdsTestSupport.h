// Shared fixture: one SDK, its log, and a record of callbacks with the clock they fired at.
#pragma once
#include <cstdint>
#include <gtest/gtest.h>
#include <string>
#include <thread>
#include <vector>

#include "ads/MobileAds.h"

namespace sky::ads::test {

// Drives one MobileAds instance with a nanosecond clock set by hand and records what comes back.
// Advance stores the new time in clock before it calls AdvanceTo, so a callback that fires during
// that call and goes through Note is stamped with the new time. Tests then compare the recorded
// names through What, or search the collected log lines with Logged.
constexpr std::int64_t kMs = 1'000'000;
constexpr std::int64_t kSecond = 1'000'000'000;

struct Fired {
  std::string what;
  std::int64_t at;
  std::thread::id thread;
  // Leaves thread out: ids can differ from one SDK instance to the next, and two runs of the same
  // script must still compare equal.
  bool operator==(const Fired& o) const { return what == o.what && at == o.at; }
};

inline std::ostream& operator<<(std::ostream& os, const Fired& f) { return os << f.what << "@" << f.at; }

class AdsFixture : public ::testing::Test {
 public:
  AdsFixture() {
    sdk.SetLogHook([this](const std::string& line) { log.push_back(line); });
  }

  // No lock on purpose: the handshake is what makes these writes visible to the test thread.
  void Note(std::string what) { fired.push_back({std::move(what), clock, std::this_thread::get_id()}); }

  // clock takes t even when t goes back, while the SDK holds its own time: after one second,
  // Advance(0) leaves clock at 0 and sdk.Now() at one second.
  void Advance(std::int64_t t) {
    clock = t;
    sdk.AdvanceTo(t);
  }

  std::shared_ptr<RewardedAd> Watched(const std::string& unit) {
    auto ad = sdk.CreateRewardedAd(unit);
    ad->OnUserEarnedReward([this](const RewardedAd& sender, const Reward& r) {
      Note("earned " + sender.UnitId() + " " + r.type + " " + std::to_string(static_cast<int>(r.amount)));
    });
    ad->OnAdClosed([this](const RewardedAd& sender, const EventArgs&) { Note("closed " + sender.UnitId()); });
    return ad;
  }

  std::vector<std::string> What() const {
    std::vector<std::string> out;
    for (const Fired& f : fired) out.push_back(f.what);
    return out;
  }

  bool Logged(const std::string& part) const {
    for (const auto& line : log)
      if (line.find(part) != std::string::npos) return true;
    return false;
  }

  static AdRequest Request() { return AdRequest::Builder().AddKeyword("racing").AddExtra("slot", "1").Build(); }

  MobileAds sdk;
  std::int64_t clock = 0;
  std::vector<Fired> fired;
  std::vector<std::string> log;
};

}  // namespace sky::ads::test
