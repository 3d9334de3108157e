/*
 * Keeps log lines in memory behind one mutex, which the methods of DebugLog hold while touching
 * the lines, the echo flag or the observer. Log is the one path in: it echoes, stores, then
 * notifies. The number formatters below share one stateless template and need no lock.
 */
#include "engine/app/DebugLog.h"

#include <charconv>
#include <cmath>
#include <cstdio>

namespace sky {

void DebugLog::Log(std::string line) {
  Observer observer;
  {
    std::lock_guard lock(mutex_);
    // Echoing under the lock keeps stderr in the same order as lines_.
    if (echo_) std::fprintf(stderr, "%s\n", line.c_str());
    lines_.push_back(line);
    // The call below uses this copy, so an observer being replaced by another thread can still
    // receive one last line.
    observer = observer_;
  }
  if (observer) observer(line);
}

std::vector<std::string> DebugLog::Lines() const {
  std::lock_guard lock(mutex_);
  return lines_;
}

size_t DebugLog::Count(std::string_view line) const {
  std::lock_guard lock(mutex_);
  size_t count = 0;
  for (const std::string& l : lines_)
    if (l == line) ++count;
  return count;
}

bool DebugLog::Contains(std::string_view fragment) const {
  std::lock_guard lock(mutex_);
  for (const std::string& l : lines_)
    if (l.find(fragment) != std::string::npos) return true;
  return false;
}

void DebugLog::Clear() {
  std::lock_guard lock(mutex_);
  lines_.clear();
}

void DebugLog::SetEchoToStderr(bool echo) {
  std::lock_guard lock(mutex_);
  echo_ = echo;
}

void DebugLog::SetObserver(Observer observer) {
  std::lock_guard lock(mutex_);
  observer_ = std::move(observer);
}

namespace {

// T matters: 0.1f gives "0.1", but widened to double first it would give "0.10000000149011612".
template <typename T>
std::string FormatShortest(T value) {
  if (std::isnan(value)) return "NaN";
  if (std::isinf(value)) return value < 0 ? "-Infinity" : "Infinity";
  char buffer[64];
  auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
  if (ec != std::errc()) return "NaN";  // cannot happen with this buffer size
  return std::string(buffer, end);
}

}  // namespace

std::string FormatFloat(float value) { return FormatShortest(value); }
std::string FormatDouble(double value) { return FormatShortest(value); }

}  // namespace sky
