// The newcomer on the fixture courses of tests/app/sim/newcomer: a straight, a tight bend hidden
// behind a hill (a hairpin for a car coming over the top at speed), and that course without its
// racing line.
#include <gtest/gtest.h>
#include <sstream>

#include "app/sim/Newcomer.h"

namespace {

sky::NewcomerResult Play(int level, std::string* log = nullptr) {
  sky::NewcomerOptions opt;
  opt.contentRoot = SKY_NEWCOMER_FIXTURE;
  opt.level = level;
  opt.giveUpAfter = 300;
  std::ostringstream out;
  sky::NewcomerResult r = sky::RunNewcomer(opt, out);
  if (log) *log = out.str();
  return r;
}

TEST(Newcomer, FinishesAStraightWithoutAReset) {
  std::string log;
  const sky::NewcomerResult r = Play(0, &log);
  EXPECT_TRUE(r.finished) << log;
  EXPECT_EQ(r.resets, 0) << log;
  EXPECT_TRUE(r.crashes.empty()) << log;
  EXPECT_EQ(r.failure, "");
}

// The hill hides the bend until the car is over its top and too fast to turn: the first try goes
// off the deck past the hill's foot (z 214 on), and the crash is counted and reset. Eyes that saw
// through the hill would slow down for it in time.
TEST(Newcomer, GoesOffAtABendItCouldNotSeeBehindAHill) {
  std::string log;
  const sky::NewcomerResult r = Play(1, &log);
  ASSERT_FALSE(r.crashes.empty()) << log;
  EXPECT_GT(r.crashes[0].where.z, 214.0f) << log;
  EXPECT_LT(r.crashes[0].where.y, 10.0f) << "fell off the deck (20 m up)\n" << log;
  EXPECT_EQ(r.crashes[0].checkpoints, "1/1");
  EXPECT_GE(r.resets, 1);
}

// It reads the screen, never the course's racing line: without one the run is the same.
TEST(Newcomer, TheRacingLineChangesNothing) {
  const sky::NewcomerResult with = Play(1), without = Play(2);
  EXPECT_EQ(with.finished, without.finished);
  EXPECT_EQ(with.resets, without.resets);
  EXPECT_EQ(with.total, without.total);
  EXPECT_EQ(with.runTime, without.runTime);
  ASSERT_EQ(with.crashes.size(), without.crashes.size());
  for (size_t i = 0; i < with.crashes.size(); ++i) {
    EXPECT_EQ(with.crashes[i].at, without.crashes[i].at) << i;
    EXPECT_EQ(with.crashes[i].where, without.crashes[i].where) << i;
  }
}

TEST(Newcomer, TheSameRunTwiceIsTheSameRun) {
  const sky::NewcomerResult a = Play(1), b = Play(1);
  EXPECT_EQ(sky::NewcomerFigures(1, a), sky::NewcomerFigures(1, b));
}

}  // namespace
