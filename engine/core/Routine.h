// Timed routines on C++20 coroutines: a routine runs at once up to its first wait, then the
// engine resumes it once per frame when its wait is over. It ends with its owner.
#pragma once
#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <utility>

namespace sky {

struct WaitRule {
  enum class Kind { None, Scaled, Realtime, NextFrame, EndOfFrame, Until };
  Kind kind = Kind::None;
  int64_t durationNs = 0;
  std::function<bool()> until;
};

int64_t SecondsToNs(double seconds);

class Routine {
 public:
  struct promise_type {
    WaitRule wait;
    Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception() { std::terminate(); }
  };
  using Handle = std::coroutine_handle<promise_type>;

  Routine() = default;
  explicit Routine(Handle h) : handle_(h) {}
  Routine(Routine&& o) noexcept : handle_(std::exchange(o.handle_, {})) {}
  Routine& operator=(Routine&& o) noexcept {
    if (this != &o) {
      Reset();
      handle_ = std::exchange(o.handle_, {});
    }
    return *this;
  }
  ~Routine() { Reset(); }
  Handle Release() { return std::exchange(handle_, {}); }

 private:
  void Reset() {
    if (handle_) handle_.destroy();
    handle_ = {};
  }
  Handle handle_;
};

namespace detail {
struct WaitAwaiter {
  WaitRule rule;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) { h.promise().wait = std::move(rule); }
  void await_resume() const noexcept {}
};
}  // namespace detail

// Seconds of scaled time (stalls while the time scale is 0).
inline detail::WaitAwaiter WaitForSeconds(double s) { return {{WaitRule::Kind::Scaled, SecondsToNs(s), {}}}; }
// Seconds of real time, whatever the time scale.
inline detail::WaitAwaiter WaitForSecondsRealtime(double s) { return {{WaitRule::Kind::Realtime, SecondsToNs(s), {}}}; }
inline detail::WaitAwaiter NextFrame() { return {{WaitRule::Kind::NextFrame, 0, {}}}; }
inline detail::WaitAwaiter EndOfFrame() { return {{WaitRule::Kind::EndOfFrame, 0, {}}}; }
inline detail::WaitAwaiter WaitUntil(std::function<bool()> pred) {
  return {{WaitRule::Kind::Until, 0, std::move(pred)}};
}

}  // namespace sky
