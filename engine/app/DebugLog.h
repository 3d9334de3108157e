// The debug log sink, and number formatting for log lines.
#pragma once

#include <cstddef>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace sky {

// Keeps every line in order; SDK stand-ins may log from their own threads, hence the lock.
class DebugLog {
 public:
  using Observer = std::function<void(const std::string& line)>;

  void Log(std::string line);

  std::vector<std::string> Lines() const;
  size_t Count(std::string_view line) const;
  bool Contains(std::string_view fragment) const;
  void Clear();

  void SetEchoToStderr(bool echo);
  // Called after each line is stored, outside the lock, so it may log itself.
  void SetObserver(Observer observer);

 private:
  mutable std::mutex mutex_;
  std::vector<std::string> lines_;
  bool echo_ = false;
  Observer observer_;
};

// Shortest text that reads back as the same value: 0.5 -> "0.5", 10 -> "10", NaN -> "NaN",
// infinities -> "Infinity" / "-Infinity", negative zero -> "-0".
std::string FormatFloat(float value);
std::string FormatDouble(double value);

}  // namespace sky
