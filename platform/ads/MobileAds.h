// Desktop/headless stand-in for the phone's mobile-ads SDK, with its simulator controls.
//
// Threading:
// - Every operation here and on RewardedAd is for the main thread. Calls only record a command;
//   nothing happens inside the call except the ad's visible state (loading, showing, none).
// - The engine calls AdvanceTo(unscaled clock) once per frame. When a command was recorded or
//   something falls due by then, it hands the commands to the SDK thread and blocks until that
//   thread has processed everything due: init completions, loads whose due time <= T, show
//   results. A frame with neither wakes no thread. The game's callbacks run on the SDK thread, in due
//   order (ties: request order); a load completion shows up as IsLoaded() when AdvanceTo returns.
// - The SDK does not marshal callbacks; the game forwards them to Executor(), which the engine
//   drains after AdvanceTo.
// - The log hook is only ever called on the main thread; the SDK thread's lines are passed on
//   when AdvanceTo returns.
// Loads: one asked at clock c completes at c + load delay if fill is on and the network is
// reachable at the time of the request (the reachability provider is asked then, on the main
// thread, never by the SDK thread). Otherwise it stays loading for good.
#pragma once
#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "AdRequest.h"
#include "AdTypes.h"
#include "MainThreadExecutor.h"
#include "RewardedAd.h"
#include "SdkThread.h"

namespace sky::ads {

namespace detail {
// What ads hold on to; it expires with the SDK.
struct SdkLink {
  MobileAds* sdk = nullptr;
};
}  // namespace detail

class MobileAds {
 public:
  MobileAds();
  // Stops and joins the SDK thread; nothing is called back afterwards. Ads that outlive the SDK
  // turn into no-ops.
  ~MobileAds();
  MobileAds(const MobileAds&) = delete;
  MobileAds& operator=(const MobileAds&) = delete;

  // --- SDK surface the game uses ---
  void SetiOSAppPauseOnBackground(bool pause) { iosAppPauseOnBackground_ = pause; }
  bool IsiOSAppPauseOnBackground() const { return iosAppPauseOnBackground_; }
  // Applies to loads requested after the call.
  void SetRequestConfiguration(RequestConfiguration configuration);
  const RequestConfiguration& GetRequestConfiguration() const { return configuration_; }
  // onComplete runs on the SDK thread at the next AdvanceTo.
  void Initialize(std::function<void(InitializationStatus)> onComplete);
  std::shared_ptr<RewardedAd> CreateRewardedAd(std::string unitId);
  MainThreadExecutor& Executor() { return executor_; }

  // --- Engine hook, once per frame in the input phase, before draining the executor ---
  // A clock earlier than the last one is held at the last one (the SDK's time never runs back).
  void AdvanceTo(std::int64_t unscaledNanoseconds);
  std::int64_t Now() const { return now_; }
  // Round trips to the SDK thread so far (frames that had something to hand over or collect).
  std::uint64_t Handshakes() const { return handshakes_; }

  // --- Simulation controls (main thread) ---
  void SetFill(bool fill) { fill_ = fill; }
  bool Fill() const { return fill_; }
  // Seconds of unscaled time from LoadAd to completion; default 0.5. Negative or not finite is
  // refused with a log line.
  void SetLoadDelay(double seconds);
  double LoadDelay() const { return loadDelaySeconds_; }
  // Empty provider means reachable.
  void SetNetworkReachability(std::function<bool()> isReachable) { reachable_ = std::move(isReachable); }
  // The ad on screen, or null.
  std::shared_ptr<RewardedAd> ShowingAd() const { return showing_; }
  // The player watched to the end (earned) or closed early. Earned (if so), then closed, follow
  // from the SDK thread at the next AdvanceTo, to the handlers subscribed by now, even if the ad
  // is destroyed in between.
  void FinishShowing(bool earned);
  void SetLogHook(std::function<void(const std::string&)> hook) { logHook_ = std::move(hook); }

  std::thread::id SdkThreadId() const;
  // The reward every simulated ad pays.
  static Reward SimulatedReward() { return Reward{"Reward", 1.0}; }
  // The adapters Initialize reports: one ready, one not.
  static InitializationStatus SimulatedStatus();

 private:
  friend class RewardedAd;

  // RewardedAd's calls land here.
  void RequestLoad(RewardedAd& ad, const AdRequest& request);
  void RequestShow(RewardedAd& ad);
  void RequestDestroy(RewardedAd& ad);

  bool RefusedOnSdkThread(const char* operation);
  void Record(detail::Command command);
  void Log(const std::string& text);

  bool iosAppPauseOnBackground_ = false;
  RequestConfiguration configuration_;
  bool fill_ = true;
  double loadDelaySeconds_ = 0.5;
  std::int64_t loadDelayNs_ = 500'000'000;
  std::function<bool()> reachable_;
  std::function<void(const std::string&)> logHook_;
  std::shared_ptr<RewardedAd> showing_;
  std::int64_t now_ = 0;
  std::uint64_t nextSeq_ = 1;
  std::vector<detail::Command> pending_;
  // When the worker's earliest scheduled event falls due, as of the last handshake.
  std::int64_t nextDue_ = std::numeric_limits<std::int64_t>::max();
  std::uint64_t handshakes_ = 0;
  MainThreadExecutor executor_;
  std::shared_ptr<detail::SdkLink> link_;
  std::unique_ptr<detail::SdkThread> thread_;
};

}  // namespace sky::ads
