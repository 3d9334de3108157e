// The SDK's worker thread: owns the schedule of pending completions and runs the game's callbacks.
//
// Handshake: the main thread hands over its recorded commands with "advance to T" and blocks; the
// worker applies the commands in order, fires everything due by T in (due, request order) and
// acknowledges with what the main thread must apply (loads that completed, log lines). The
// worker's schedule is touched by the worker alone; ad fields it reads are only written by the
// main thread while no handshake is running.
#pragma once
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

#include "AdTypes.h"
#include "RewardedAd.h"

namespace sky::ads::detail {

struct Command {
  enum class Kind { Initialize, Load, Show, Finish, Destroy };
  Kind kind = Kind::Initialize;
  std::uint64_t seq = 0;
  std::int64_t at = 0;  // the SDK clock when the main thread recorded it
  std::shared_ptr<RewardedAd> ad;
  std::function<void(InitializationStatus)> onInitialized;
  bool fills = false;    // Load: fill on and network reachable when requested
  std::int64_t due = 0;  // Load: when it completes if it fills
  bool earned = false;   // Finish
  // Finish: the handlers as they were when the player made the choice, so the notifications of
  // that showing still arrive if the game destroys the spent ad before they are delivered.
  std::vector<RewardHandler> earnedHandlers;
  std::vector<ClosedHandler> closedHandlers;
};

struct Event {
  enum class Kind { Initialized, LoadCompleted, Earned, Closed };
  Kind kind = Kind::Initialized;
  std::uint64_t seq = 0;
  std::shared_ptr<RewardedAd> ad;
  std::function<void(InitializationStatus)> onInitialized;
  std::vector<RewardHandler> earnedHandlers;  // Earned
  std::vector<ClosedHandler> closedHandlers;  // Closed
};

struct Acknowledgement {
  std::vector<Event> completedLoads;
  // The earliest due time still scheduled once this handshake is done (none: the largest value).
  std::int64_t nextDue = std::numeric_limits<std::int64_t>::max();
  std::vector<std::string> log;
  // Fired events, handed back so captured game objects are released on the main thread.
  std::vector<Event> spent;
};

class SdkThread {
 public:
  SdkThread();
  // Stops and joins; anything still scheduled is dropped without a callback.
  ~SdkThread();
  SdkThread(const SdkThread&) = delete;
  SdkThread& operator=(const SdkThread&) = delete;

  Acknowledgement Advance(std::int64_t t, std::vector<Command> commands);
  std::thread::id Id() const { return thread_.get_id(); }
  // For the SDK's own lines written while on the worker (inside a handshake).
  void LogFromWorker(std::string line);

 private:
  // (due, request order, step within a request)
  using Slot = std::tuple<std::int64_t, std::uint64_t, int>;

  void Run();
  void Apply(Command& command);
  void FireDue(std::int64_t t);
  void Fire(Event& event, std::int64_t due);
  void Cancel(const RewardedAd* ad, bool loadsOnly);
  void Log(std::int64_t t, const std::string& text);

  std::mutex mutex_;
  std::condition_variable wake_;
  bool posted_ = false;
  bool acknowledged_ = false;
  bool stop_ = false;
  std::int64_t postedTime_ = 0;
  std::vector<Command> inbox_;
  Acknowledgement outbox_;

  // Worker only.
  std::map<Slot, Event> schedule_;
  Acknowledgement working_;

  std::thread thread_;  // last, so it starts after everything it uses exists
};

}  // namespace sky::ads::detail

namespace sky::ads::detail {
// Seconds in the shortest form that reads back the same.
std::string FormatSeconds(std::int64_t nanoseconds);
}  // namespace sky::ads::detail
