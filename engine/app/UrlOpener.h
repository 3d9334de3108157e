// Opening an address in the system's browser or store app, limited to a few safe schemes.
#pragma once

#include <string>
#include <string_view>
#include <sys/types.h>
#include <vector>

namespace sky {

class DebugLog;

// Why `url` may not be opened, or an empty string if it may. Allowed: https, http, market,
// itms-apps (scheme case-insensitive), something after the "scheme:", no whitespace or control
// characters anywhere.
std::string WhyUrlRefused(std::string_view url);

class UrlOpener {
 public:
  // `log` receives "Refused to open address: <why>" lines; may be null.
  explicit UrlOpener(DebugLog* log) : log_(log) {}
  virtual ~UrlOpener() = default;

  // Checks the address and hands it on; false if refused or it could not be handed on.
  bool Open(std::string_view url);

 protected:
  virtual bool Hand(const std::string& url) = 0;
  DebugLog* log_;
};

// Hands the address to a desktop opener program (xdg-open) as an argument, never through a shell,
// and returns without waiting for it.
class SystemUrlOpener final : public UrlOpener {
 public:
  explicit SystemUrlOpener(DebugLog* log, std::string program = "xdg-open");
  ~SystemUrlOpener() override;

 protected:
  bool Hand(const std::string& url) override;

 private:
  void ReapFinished();

  std::string program_;
  std::vector<pid_t> children_;
};

// Keeps the addresses it was asked to open, for tests and the headless runner.
class RecordingUrlOpener final : public UrlOpener {
 public:
  using UrlOpener::UrlOpener;
  const std::vector<std::string>& Opened() const { return opened_; }
  void Clear() { opened_.clear(); }

 protected:
  bool Hand(const std::string& url) override {
    opened_.push_back(url);
    return true;
  }

 private:
  std::vector<std::string> opened_;
};

}  // namespace sky
