// MobileAds: main-thread side of the SDK stand-in; records commands and runs the frame handshake.
#include "MobileAds.h"

#include <cmath>
#include <utility>

namespace sky::ads {

// Calls from the game and from RewardedAd become numbered, time-stamped commands in pending_, and
// AdvanceTo ships them as one batch to the worker, then applies the completed loads and log lines
// it gets back. An ad's visible state changes at once on load, show and finish, while handlers
// wait for the next handshake. Ads reach this object through a weak reference to link_, so they
// never keep it alive.
MobileAds::MobileAds()
    : link_(std::make_shared<detail::SdkLink>(detail::SdkLink{this})), thread_(std::make_unique<detail::SdkThread>()) {}

MobileAds::~MobileAds() {
  // Dropping the owning reference first expires the ads' weak links, so ads that outlive the SDK
  // find none. The worker is joined next, while the remaining members still exist.
  link_.reset();
  thread_.reset();
}

InitializationStatus MobileAds::SimulatedStatus() {
  InitializationStatus status;
  status.adapterStatusMap["sky.ads.MediationAdapter"] = AdapterStatus{AdapterState::Ready, "Ready"};
  status.adapterStatusMap["sky.ads.PartnerNetworkAdapter"] =
      AdapterStatus{AdapterState::NotReady, "Timeout: partner network did not answer"};
  return status;
}

std::thread::id MobileAds::SdkThreadId() const { return thread_->Id(); }

void MobileAds::SetRequestConfiguration(RequestConfiguration configuration) {
  if (RefusedOnSdkThread("SetRequestConfiguration")) return;
  configuration_ = std::move(configuration);
}

void MobileAds::Initialize(std::function<void(InitializationStatus)> onComplete) {
  if (RefusedOnSdkThread("Initialize")) return;
  detail::Command command;
  command.kind = detail::Command::Kind::Initialize;
  command.onInitialized = std::move(onComplete);
  Record(std::move(command));
}

std::shared_ptr<RewardedAd> MobileAds::CreateRewardedAd(std::string unitId) {
  return std::make_shared<RewardedAd>(RewardedAd::Key{}, link_, std::move(unitId));
}

void MobileAds::AdvanceTo(std::int64_t unscaledNanoseconds) {
  if (RefusedOnSdkThread("AdvanceTo")) return;
  if (unscaledNanoseconds < now_) {
    Log("clock went back to " + detail::FormatSeconds(unscaledNanoseconds) + " s; held at " +
        detail::FormatSeconds(now_) + " s");
  } else {
    now_ = unscaledNanoseconds;
  }
  // The worker's schedule only changes inside a handshake, and every change starts from a command
  // recorded here, so with none recorded and nothing due it would wake only to find no work.
  if (pending_.empty() && now_ < nextDue_) return;
  // A load asked at 2 s with the 0.5 s delay is handed over on the next frame, which brings back
  // nextDue_ = 2.5 s. Idle frames then return early until the clock reaches 2.5 s, equality
  // included.
  ++handshakes_;
  detail::Acknowledgement ack = thread_->Advance(now_, std::exchange(pending_, {}));
  nextDue_ = ack.nextDue;
  for (const detail::Event& loaded : ack.completedLoads) {
    RewardedAd& ad = *loaded.ad;
    // A completion counts only for the load the ad is still waiting on; a destroyed ad, another
    // state or a newer loadSeq_ leaves the state alone.
    if (!ad.destroyed_ && ad.state_ == AdState::Loading && ad.loadSeq_ == loaded.seq) ad.state_ = AdState::Loaded;
  }
  // States are applied before the lines go out, so a log hook that looks at an ad already sees it
  // as loaded.
  for (const std::string& line : ack.log)
    if (logHook_) logHook_(line);
}

void MobileAds::SetLoadDelay(double seconds) {
  if (RefusedOnSdkThread("SetLoadDelay")) return;
  // Past 9e9 s the nanosecond count no longer fits in 64 bits.
  if (!std::isfinite(seconds) || seconds < 0.0 || seconds > 9e9) {
    Log("load delay " + std::to_string(seconds) + " refused; kept " + detail::FormatSeconds(loadDelayNs_) + " s");
    return;
  }
  loadDelaySeconds_ = seconds;
  // Loads already requested keep their due time, because RequestLoad adds the delay when it
  // records the command. A delay of 0.25 becomes 250,000,000 ns.
  loadDelayNs_ = std::llround(seconds * 1e9);
}

void MobileAds::FinishShowing(bool earned) {
  if (RefusedOnSdkThread("FinishShowing")) return;
  if (!showing_) {
    Log("FinishShowing ignored: no ad on screen");
    return;
  }
  // Emptying showing_ here lets another loaded ad be shown straight away, before the closed
  // notification is delivered.
  std::shared_ptr<RewardedAd> ad = std::exchange(showing_, nullptr);
  ad->state_ = AdState::None;
  ad->spent_ = true;
  detail::Command command;
  command.kind = detail::Command::Kind::Finish;
  if (earned) command.earnedHandlers = ad->earnedHandlers_;
  command.closedHandlers = ad->closedHandlers_;
  // The pointer is moved only after both handler lists have been copied through it; moved earlier,
  // ad would be null there.
  command.ad = std::move(ad);
  command.earned = earned;
  Record(std::move(command));
}

void MobileAds::RequestLoad(RewardedAd& ad, const AdRequest& request) {
  detail::Command command;
  command.kind = detail::Command::Kind::Load;
  command.ad = ad.shared_from_this();
  // With fill off the short circuit skips the reachability provider altogether.
  command.fills = fill_ && (!reachable_ || reachable_());
  command.due = now_ + loadDelayNs_;
  ad.state_ = AdState::Loading;
  ad.lastRequest_ = request;
  ad.lastConfiguration_ = configuration_;
  // Must precede Record, which stamps this same number on the command and then increments it. In
  // the other order the ad would hold a number one too high and its completion would never match.
  ad.loadSeq_ = nextSeq_;
  Record(std::move(command));
}

void MobileAds::RequestShow(RewardedAd& ad) {
  if (showing_) {
    Log("Show ignored for " + ad.UnitId() + ": " + showing_->UnitId() + " is on screen");
    return;
  }
  ad.state_ = AdState::Showing;
  // Shared ownership keeps the ad alive while it is on screen, even if the game lets go of its own
  // pointer.
  showing_ = ad.shared_from_this();
  detail::Command command;
  command.kind = detail::Command::Kind::Show;
  command.ad = showing_;
  Record(std::move(command));
}

void MobileAds::RequestDestroy(RewardedAd& ad) {
  // An ad destroyed on screen leaves the slot empty, so FinishShowing can no longer produce a
  // reward or a close for that showing.
  if (showing_.get() == &ad) showing_.reset();
  detail::Command command;
  command.kind = detail::Command::Kind::Destroy;
  command.ad = ad.shared_from_this();
  Record(std::move(command));
}

// True means the caller must return without touching anything. An AdvanceTo let through here would
// wait for an acknowledgement from the very thread it is blocking.
bool MobileAds::RefusedOnSdkThread(const char* operation) {
  if (std::this_thread::get_id() != thread_->Id()) return false;
  // Only reachable from a handler, i.e. inside a handshake, so the worker's log buffer is ours.
  thread_->LogFromWorker(std::string("[ads] ") + operation +
                         " refused: called on the SDK thread; forward the callback to the main-thread executor");
  return true;
}

void MobileAds::Record(detail::Command command) {
  command.seq = nextSeq_++;
  // Commands recorded between two AdvanceTo calls share this time, so seq alone keeps their order.
  command.at = now_;
  pending_.push_back(std::move(command));
}

void MobileAds::Log(const std::string& text) {
  if (logHook_) logHook_("[ads " + detail::FormatSeconds(now_) + "] " + text);
}

}  // namespace sky::ads
