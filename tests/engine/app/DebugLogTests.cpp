/*
 * Checks the in-memory log and the number-to-text functions through their public calls alone. The
 * log tests write lines, then read them back as a list, as exact-match counts or as a substring
 * search, including from inside an observer and from four threads at once. The number tests
 * compare texts against fixed tables, then parse the text again to see that no precision was lost.
 */
#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <thread>

#include "engine/app/DebugLog.h"

namespace sky {
namespace {

TEST(DebugLog, KeepsLinesInOrderAndCountsExactMatches) {
  DebugLog log;
  log.Log("Loaded");
  log.Log("Reward earned 10");
  log.Log("Loaded");
  EXPECT_EQ(log.Lines(), (std::vector<std::string>{"Loaded", "Reward earned 10", "Loaded"}));
  EXPECT_EQ(log.Count("Loaded"), 2u);
  // Count compares whole lines, so "Load" does not match "Loaded", while Contains below finds
  // "earned" inside a longer line.
  EXPECT_EQ(log.Count("Load"), 0u);
  EXPECT_TRUE(log.Contains("earned"));
  log.Clear();
  EXPECT_TRUE(log.Lines().empty());
}

TEST(DebugLog, ObserverSeesEachLineAndMayLogItself) {
  DebugLog log;
  std::vector<std::string> seen;
  log.SetObserver([&](const std::string& line) {
    seen.push_back(line);
    // Logs from within the observer call, so Log would hang here if it held a plain mutex while
    // notifying. The nesting ends after one step because "pong" does not match "ping".
    if (line == "ping") log.Log("pong");
  });
  log.Log("ping");
  EXPECT_EQ(seen, (std::vector<std::string>{"ping", "pong"}));
  EXPECT_EQ(log.Lines(), seen);
}

TEST(DebugLog, LinesFromOtherThreadsAreAllKept) {
  DebugLog log;
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t)
    threads.emplace_back([&log, t] {
      for (int i = 0; i < 500; ++i) log.Log("thread " + std::to_string(t));
    });
  // All writers must finish before the counts are read: 4 threads times 500 lines gives 2000.
  for (std::thread& th : threads) th.join();
  EXPECT_EQ(log.Lines().size(), 2000u);
  EXPECT_EQ(log.Count("thread 3"), 500u);
}

TEST(FormatNumber, ShortestTextThatReadsBack) {
  struct Case {
    float value;
    const char* text;
  };
  const float inf = std::numeric_limits<float>::infinity();
  const Case cases[] = {
      {0.5f, "0.5"},
      {10.0f, "10"},
      {9.98333f, "9.98333"},
      {0.0f, "0"},
      {-0.0f, "-0"},
      {-1.25f, "-1.25"},
      {0.1f, "0.1"},
      {25000.0f, "25000"},
      {inf, "Infinity"},
      {-inf, "-Infinity"},
      {std::nanf(""), "NaN"},
      {1.0f / 3.0f, "0.33333334"},
      {16777216.0f, "16777216"},
  };
  for (const Case& c : cases) EXPECT_EQ(FormatFloat(c.value), c.text) << c.text;

  EXPECT_EQ(FormatDouble(0.1), "0.1");
  EXPECT_EQ(FormatDouble(1.0 / 3.0), "0.3333333333333333");
  EXPECT_EQ(FormatDouble(-std::numeric_limits<double>::infinity()), "-Infinity");
  EXPECT_EQ(FormatDouble(-std::nan("")), "NaN");
}

TEST(FormatNumber, ReadsBackBitForBit) {
  const float samples[] = {1e-7f, 3.4028235e38f, 1.17549435e-38f, 123456.789f, 0.2f + 0.1f};
  // The float comparison is exact, so a text one digit too short fails.
  for (float f : samples) EXPECT_EQ(std::stof(FormatFloat(f)), f) << FormatFloat(f);
}

}  // namespace
}  // namespace sky
