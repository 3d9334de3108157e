// Kill the process at every write step of a known sequence of Sets and check what a restart sees:
// each key holds its old or its new value, every Set that returned is kept, and the file is sound.
#include <signal.h>
#include <unistd.h>

#include <bit>
#include <functional>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <variant>

#include "TestSupport.h"
#include "engine/prefs/PrefStore.h"

namespace {

namespace fs = std::filesystem;
using sky::PrefStore;

// Absent, int, float bits, string: floats compare by bits so -0 and NaN count exactly.
using Snapshot = std::variant<std::monostate, int32_t, uint32_t, std::string>;

Snapshot Read(PrefStore& s, const std::string& key) {
  switch (s.KindOf(key)) {
    case sky::PrefKind::Int: return s.GetInt(key);
    case sky::PrefKind::Float: return std::bit_cast<uint32_t>(s.GetFloat(key));
    case sky::PrefKind::String: return s.GetString(key);
    case sky::PrefKind::None: break;
  }
  return std::monostate{};
}

void Write(PrefStore& s, const std::string& key, const Snapshot& v) {
  if (auto* i = std::get_if<int32_t>(&v)) s.SetInt(key, *i);
  if (auto* f = std::get_if<uint32_t>(&v)) s.SetFloat(key, std::bit_cast<float>(*f));
  if (auto* t = std::get_if<std::string>(&v)) s.SetString(key, *t);
  if (std::holds_alternative<std::monostate>(v)) s.DeleteKey(key);
}

struct Step {
  std::string key;
  Snapshot before, after;
};

// One Set per key; kind changes, a delete, a new key and strings that spill onto overflow pages.
const std::vector<Step>& Sequence() {
  static const std::vector<Step> steps = {
      {"coins", int32_t{100}, int32_t{101}},
      {"volume", std::bit_cast<uint32_t>(0.5f), std::bit_cast<uint32_t>(-0.0f)},
      {"name", std::string("old"), std::string("nëw 名前")},
      {"lap", int32_t{7}, std::string("seven")},
      {"banner", std::string("x"), std::monostate{}},
      {"fresh", std::monostate{}, std::bit_cast<uint32_t>(2.5f)},
      {"ghost", std::string(3000, 'a'), std::string(6000, 'b')},
      {"unlocked", int32_t{0}, int32_t{1}},
  };
  return steps;
}

class CrashPointTest : public skytest::StoreFixture {
 protected:
  void Prepare() {
    for (const auto& name : skytest::ListDir(dir_.Path())) fs::remove(dir_ / name);
    auto store = sky::OpenSqlitePrefStore(file_, nullptr);
    for (const auto& s : Sequence()) Write(*store, s.key, s.before);
    // Filler so that the next writes touch more than one page.
    for (int i = 0; i < 40; ++i) store->SetString("filler." + std::to_string(i), std::string(200, 'f'));
  }

  // Child: writes the sequence, reporting each finished Set on `fd`, dies before write step n.
  [[noreturn]] void RunChild(long n, int fd) {
    skytest::FaultVfs::Reset();
    skytest::FaultVfs::KillBeforeStep(n);
    {
      auto store = sky::OpenSqlitePrefStore(file_, nullptr);
      for (const auto& s : Sequence()) {
        Write(*store, s.key, s.after);
        const char done = 1;
        if (::write(fd, &done, 1) != 1) ::_exit(3);
      }
    }
    ::_exit(0);
  }
};

TEST_F(CrashPointTest, EveryKeyIsOldOrNewAfterAKillAtAnyWriteStep) {
  const auto& seq = Sequence();
  bool ranToEnd = false;
  long n = 1;
  for (; !ranToEnd && n < 1000; ++n) {
    SCOPED_TRACE("killed before write step " + std::to_string(n));
    Prepare();
    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      ::close(fds[0]);
      RunChild(n, fds[1]);
    }
    ::close(fds[1]);
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    size_t finished = 0;
    char buf[64];
    for (ssize_t got; (got = ::read(fds[0], buf, sizeof buf)) > 0;) finished += static_cast<size_t>(got);
    ::close(fds[0]);

    if (WIFEXITED(status)) {
      ASSERT_EQ(WEXITSTATUS(status), 0);
      ranToEnd = true;
      ASSERT_EQ(finished, seq.size());
    } else {
      ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "child crashed, status " << status;
    }

    ASSERT_EQ(skytest::IntegrityCheck(file_), "ok");
    std::vector<std::string> log;
    auto store = sky::OpenSqlitePrefStore(file_, [&](const std::string& l) { log.push_back(l); });
    EXPECT_TRUE(log.empty()) << log.front();
    bool sawOld = false;
    for (size_t i = 0; i < seq.size(); ++i) {
      SCOPED_TRACE(seq[i].key);
      const Snapshot now = Read(*store, seq[i].key);
      const bool isNew = now == seq[i].after;
      ASSERT_TRUE(isNew || now == seq[i].before) << "a value that was never written";
      if (i < finished) {
        EXPECT_TRUE(isNew) << "a Set that returned was lost";
      }
      // Sets land in order: nothing new after the first key still old.
      if (sawOld) {
        EXPECT_FALSE(isNew) << "a later Set landed before an earlier one";
      }
      sawOld = sawOld || !isNew;
    }
    EXPECT_EQ(store->GetString("filler.39"), std::string(200, 'f'));
    for (const auto& name : skytest::ListDir(dir_.Path())) EXPECT_EQ(name.find("damaged"), std::string::npos);
  }
  EXPECT_TRUE(ranToEnd) << "the sequence never finished";
  RecordProperty("kill_points", static_cast<int>(n - 2));
}

}  // namespace
