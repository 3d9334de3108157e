// The SDK thread: mailbox handshake, schedule of completions, callbacks into the game.
#include "SdkThread.h"

#include <charconv>
#include <exception>
#include <utility>

#include "MobileAds.h"
#include "RewardedAd.h"

namespace sky::ads::detail {

// The shortest text of a double takes at most 24 characters, so the buffer is large enough and the
// error code is not consulted. to_chars writes no terminator, hence the end taken from result.ptr.
// 500'000'000 gives "0.5".
std::string FormatSeconds(std::int64_t nanoseconds) {
  char buffer[32];
  auto result = std::to_chars(buffer, buffer + sizeof buffer, static_cast<double>(nanoseconds) / 1e9);
  return std::string(buffer, result.ptr);
}

namespace {
Event MakeEvent(Event::Kind kind, std::uint64_t seq, std::shared_ptr<RewardedAd> ad,
                std::function<void(InitializationStatus)> onInitialized = {}) {
  Event event;
  event.kind = kind;
  event.seq = seq;
  event.ad = std::move(ad);
  event.onInitialized = std::move(onInitialized);
  return event;
}
}  // namespace

SdkThread::SdkThread() : thread_([this] { Run(); }) {}

// stop_ is set under the lock so the worker cannot miss it between testing its condition and going
// to sleep. The lock is released before the join, because the worker must take the mutex again to
// see the flag and leave.
SdkThread::~SdkThread() {
  {
    std::lock_guard lock(mutex_);
    stop_ = true;
  }
  wake_.notify_all();
  thread_.join();
}

// Both directions share one mutex and one condition variable, and each side waits on its own flag,
// so a wake-up meant for the other does no harm. The wait releases the mutex, which lets the
// worker take the inbox. Called from a handler this would hang: the worker would wait for an
// acknowledgement that it alone can give.
Acknowledgement SdkThread::Advance(std::int64_t t, std::vector<Command> commands) {
  std::unique_lock lock(mutex_);
  inbox_ = std::move(commands);
  postedTime_ = t;
  posted_ = true;
  acknowledged_ = false;
  wake_.notify_all();
  wake_.wait(lock, [this] { return acknowledged_; });
  acknowledged_ = false;
  return std::exchange(outbox_, {});
}

void SdkThread::LogFromWorker(std::string line) { working_.log.push_back(std::move(line)); }

void SdkThread::Run() {
  std::unique_lock lock(mutex_);
  for (;;) {
    wake_.wait(lock, [this] { return posted_ || stop_; });
    // Tested before the posted work, so a stop wins over commands not yet taken; a batch already
    // in progress is finished first.
    if (stop_) return;
    posted_ = false;
    std::vector<Command> commands = std::move(inbox_);
    inbox_.clear();
    const std::int64_t t = postedTime_;
    lock.unlock();

    // The game's callbacks run here, without the mailbox lock held.
    for (Command& command : commands) Apply(command);
    FireDue(t);
    // The map orders by due time first, so its first key is the earliest. With nothing left,
    // nextDue keeps its default.
    if (!schedule_.empty()) working_.nextDue = std::get<0>(schedule_.begin()->first);

    // The lock stays held from here until the next wait, past the end of the loop body where the
    // command batch is destroyed. Advance therefore cannot return before the references left in
    // the batch are gone.
    lock.lock();
    outbox_ = std::exchange(working_, {});
    acknowledged_ = true;
    wake_.notify_all();
  }
}

// Commands log or change the schedule but call no handler; FireDue runs after the whole batch. A
// load followed by a destroy in one batch is thus cancelled before it can complete.
void SdkThread::Apply(Command& command) {
  switch (command.kind) {
    case Command::Kind::Initialize:
      schedule_.emplace(Slot{command.at, command.seq, 0},
                        MakeEvent(Event::Kind::Initialized, command.seq, nullptr, std::move(command.onInitialized)));
      break;
    case Command::Kind::Load:
      // A new load replaces the one still pending for this ad.
      Cancel(command.ad.get(), true);
      if (command.fills) {
        Log(command.at, "load " + command.ad->UnitId() + " due at " + FormatSeconds(command.due));
        schedule_.emplace(Slot{command.due, command.seq, 0},
                          MakeEvent(Event::Kind::LoadCompleted, command.seq, std::move(command.ad)));
      } else {
        Log(command.at, "load " + command.ad->UnitId() + " will not fill");
      }
      break;
    case Command::Kind::Show: Log(command.at, "showing " + command.ad->UnitId()); break;
    case Command::Kind::Finish:
      if (command.earned) {
        Event earned = MakeEvent(Event::Kind::Earned, command.seq, command.ad);
        earned.earnedHandlers = std::move(command.earnedHandlers);
        schedule_.emplace(Slot{command.at, command.seq, 0}, std::move(earned));
      }
      {
        Event closed = MakeEvent(Event::Kind::Closed, command.seq, std::move(command.ad));
        closed.closedHandlers = std::move(command.closedHandlers);
        // Step 1 sorts this behind the earned event's step 0. With equal slots the map would
        // refuse the second event and the closed notification would be lost.
        schedule_.emplace(Slot{command.at, command.seq, 1}, std::move(closed));
      }
      break;
    case Command::Kind::Destroy:
      Cancel(command.ad.get(), false);
      Log(command.at, "destroyed " + command.ad->UnitId());
      break;
  }
}

void SdkThread::Cancel(const RewardedAd* ad, bool loadsOnly) {
  for (auto it = schedule_.begin(); it != schedule_.end();) {
    // The notifications of a showing the player has finished are on their way: a destroy after
    // the choice must not swallow a reward that was watched.
    const bool finished = it->second.kind == Event::Kind::Earned || it->second.kind == Event::Kind::Closed;
    const bool match =
        it->second.ad.get() == ad && !finished && (!loadsOnly || it->second.kind == Event::Kind::LoadCompleted);
    if (match) {
      // Handed back instead of destroyed here, so what the event holds is not released on the
      // worker.
      working_.spent.push_back(std::move(it->second));
      it = schedule_.erase(it);
    } else {
      ++it;
    }
  }
}

void SdkThread::FireDue(std::int64_t t) {
  while (!schedule_.empty() && std::get<0>(schedule_.begin()->first) <= t) {
    auto node = schedule_.extract(schedule_.begin());
    // Passes the event's own due time, not t: a load due at 1.5 s and fired by an advance to 1.516
    // s is logged at 1.5.
    Fire(node.mapped(), std::get<0>(node.key()));
    working_.spent.push_back(std::move(node.mapped()));
  }
}

// A throw skips the remaining handlers of this event only. FireDue carries on, so a throwing
// earned handler does not hold back the closed event.
void SdkThread::Fire(Event& event, std::int64_t due) {
  // A throwing handler must not take the SDK thread (and the game) down with it.
  try {
    switch (event.kind) {
      case Event::Kind::Initialized:
        Log(due, "initialization complete");
        if (event.onInitialized) event.onInitialized(MobileAds::SimulatedStatus());
        break;
      case Event::Kind::LoadCompleted:
        Log(due, "loaded " + event.ad->UnitId());
        // The ad's state is left alone, since its fields are written by the main thread; the copy
        // carries seq so the completion can be matched to its load.
        working_.completedLoads.push_back(event);
        break;
      case Event::Kind::Earned: {
        Log(due, "reward earned " + event.ad->UnitId());
        const Reward reward = MobileAds::SimulatedReward();
        for (const auto& handler : event.earnedHandlers)
          if (handler) handler(*event.ad, reward);
        break;
      }
      case Event::Kind::Closed: {
        Log(due, "closed " + event.ad->UnitId());
        for (const auto& handler : event.closedHandlers)
          if (handler) handler(*event.ad, EventArgs{});
        break;
      }
    }
  } catch (const std::exception& e) {
    Log(due, std::string("a handler threw: ") + e.what());
  } catch (...) {
    Log(due, "a handler threw");
  }
}

void SdkThread::Log(std::int64_t t, const std::string& text) {
  working_.log.push_back("[ads " + FormatSeconds(t) + "] " + text);
}

}  // namespace sky::ads::detail
