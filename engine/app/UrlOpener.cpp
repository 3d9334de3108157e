/*
 * Checks an address's scheme and shape, then passes an accepted one to a separate opener process.
 * Open asks WhyUrlRefused first, so Hand gets an address that has passed the checks.
 * SystemUrlOpener starts its program without waiting and remembers the process id; later calls and
 * the destructor collect children that have exited.
 */
#include "engine/app/UrlOpener.h"

#include <spawn.h>

#include <cerrno>
#include <cstring>
#include <sys/wait.h>

#include "engine/app/DebugLog.h"

extern char** environ;

namespace sky {

namespace {

constexpr std::string_view AllowedSchemes[] = {"https", "http", "market", "itms-apps"};

char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool IsSchemeChar(char c, bool first) {
  bool alpha = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
  if (first) return alpha;
  return alpha || (c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.';
}

}  // namespace

std::string WhyUrlRefused(std::string_view url) {
  if (url.empty()) return "empty address";
  for (char c : url) {
    // Plain char may be signed; without the cast, bytes from 0x80 up could look negative and be
    // refused as control characters.
    auto u = static_cast<unsigned char>(c);
    if (u <= 0x20 || u == 0x7F) return "whitespace or control character in address";
  }
  size_t colon = url.find(':');
  if (colon == std::string_view::npos || colon == 0) return "no scheme";
  for (size_t i = 0; i < colon; ++i)
    if (!IsSchemeChar(url[i], i == 0)) return "malformed scheme";
  std::string scheme;
  for (size_t i = 0; i < colon; ++i) scheme += Lower(url[i]);
  bool allowed = false;
  for (std::string_view s : AllowedSchemes) allowed = allowed || scheme == s;
  if (!allowed) return "scheme \"" + scheme + "\" not allowed";
  std::string_view rest = url.substr(colon + 1);
  if (rest.empty() || rest == "//") return "nothing after the scheme";
  if ((scheme == "https" || scheme == "http") && (rest.size() < 3 || rest.substr(0, 2) != "//" || rest[2] == '/'))
    return "web address needs a host";
  return {};
}

bool UrlOpener::Open(std::string_view url) {
  std::string why = WhyUrlRefused(url);
  if (!why.empty()) {
    if (log_ != nullptr) log_->Log("Refused to open address: " + why);
    return false;
  }
  return Hand(std::string(url));
}

SystemUrlOpener::SystemUrlOpener(DebugLog* log, std::string program) : UrlOpener(log), program_(std::move(program)) {}

SystemUrlOpener::~SystemUrlOpener() { ReapFinished(); }

bool SystemUrlOpener::Hand(const std::string& url) {
  ReapFinished();
  std::string program = program_;
  // posix_spawnp wants writable char pointers, hence the local copies; the child has its own
  // memory, so they may go on return.
  std::string address = url;
  char* argv[] = {program.data(), address.data(), nullptr};
  pid_t pid = 0;
  int error = posix_spawnp(&pid, program.c_str(), nullptr, nullptr, argv, environ);
  if (error != 0) {
    if (log_ != nullptr) log_->Log("Could not open address: " + program_ + ": " + std::strerror(error));
    return false;
  }
  children_.push_back(pid);
  return true;
}

// Collects openers that have finished so they do not linger as zombies; never blocks.
void SystemUrlOpener::ReapFinished() {
  std::vector<pid_t> running;
  for (pid_t pid : children_) {
    int status = 0;
    pid_t done = waitpid(pid, &status, WNOHANG);
    // 0 means still running, and an interrupted call is tried again next time; an id that was
    // collected or can't be waited for is dropped.
    if (done == 0 || (done < 0 && errno == EINTR)) running.push_back(pid);
  }
  children_ = std::move(running);
}

}  // namespace sky
