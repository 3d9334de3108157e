// The whole game loop, as a player would run it: the real gameplay scene with every controller,
// the ads SDK and analytics, the autopilot driving, and the reloads of the Restart button.
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "GameDriver.h"

namespace {

using Clock = std::chrono::steady_clock;

double Seconds(Clock::time_point a, Clock::time_point b) { return std::chrono::duration<double>(b - a).count(); }

constexpr double kFrameSeconds = double(skybench::GameDriver::kFrameNs) / 1e9;

// Level index 1 (course02) from the launch of the gameplay scene to the victory, then the Restart
// button's reload; each iteration is one such attempt.
void BM_AutoplayLevel(benchmark::State& state) {
  skybench::GameDriver game;
  game.Launch(2, 1);
  double simulated = 0, wall = 0;
  int wins = 0;
  for (auto _ : state) {
    const auto t0 = Clock::now();
    game.Frames(skybench::GameDriver::kCountdownFrames);
    int frames = skybench::GameDriver::kCountdownFrames;
    if (!game.TakeWheel()) {
      state.SkipWithError("no car or course after the countdown");
      return;
    }
    // Five minutes of play at most; the course takes well under one.
    for (int k = 0; k < 5 * 60 * 60; ++k, ++frames) {
      GameManger* gm = GameManger::Agent.Get();
      if (gm && gm->victoryReached()) {
        ++wins;
        break;
      }
      game.Frames(1);
    }
    if (!game.Restart()) {
      state.SkipWithError("the Restart button did not reload the level");
      return;
    }
    wall += Seconds(t0, Clock::now());
    simulated += double(frames) * kFrameSeconds;
  }
  state.counters["sim_to_wall"] = wall > 0 ? simulated / wall : 0;
  state.counters["wins"] = double(wins);
}
BENCHMARK(BM_AutoplayLevel)->Unit(benchmark::kMillisecond)->Iterations(3);

// How many courses the content holds: course01.json, course02.json, ... without a gap.
int CourseCount() {
  int n = 0;
  char name[32];
  for (;; ++n) {
    std::snprintf(name, sizeof name, "/courses/course%02d.json", n + 1);
    if (!std::filesystem::exists(std::string(SKY_CONTENT_DIR) + name)) return n;
  }
}

// Every course in turn, as a player going through the game would: each is entered, driven by the
// autopilot from the countdown to the finish, restarted with the Restart button and driven to
// the finish again. Play time is the frames from each level's start to its victory (no frames
// after the finish: standing still there costs less and would flatter the figure); the reloads
// count as wall time only. `sim_to_wall` overall and per course (`sim_to_wall_cNN`).
void BM_GameLoop(benchmark::State& state) {
  constexpr int kAttempts = 2;             // the first drive and one after a restart
  constexpr int kMaxFrames = 6 * 60 * 60;  // an attempt that has not won in six minutes is given up
  const int courses = CourseCount();
  std::vector<double> courseSim(std::size_t(courses), 0), courseWall(std::size_t(courses), 0);
  double cpu = 0;
  int restarts = 0, wins = 0;
  for (auto _ : state) {
    for (int level = 0; level < courses; ++level) {
      skybench::GameDriver game;
      game.Launch(2, level);
      const auto t0 = Clock::now();
      const double c0 = skybench::ProcessCpuNs();
      std::int64_t frames = 0;
      for (int attempt = 0; attempt < kAttempts; ++attempt) {
        game.Frames(skybench::GameDriver::kCountdownFrames);
        frames += skybench::GameDriver::kCountdownFrames;
        if (!game.TakeWheel()) {
          state.SkipWithError("no car or course after the countdown");
          return;
        }
        for (int k = 0; k < kMaxFrames; ++k, ++frames) {
          GameManger* gm = GameManger::Agent.Get();
          if (gm && gm->victoryReached()) {
            ++wins;
            break;
          }
          game.Frames(1);
        }
        if (!game.Restart()) {
          state.SkipWithError("the Restart button did not reload the level");
          return;
        }
        ++restarts;
      }
      courseWall[std::size_t(level)] += Seconds(t0, Clock::now());
      cpu += (skybench::ProcessCpuNs() - c0) / 1e9;
      courseSim[std::size_t(level)] += double(frames) * kFrameSeconds;
    }
  }
  double simulated = 0, wall = 0;
  char name[32];
  for (int level = 0; level < courses; ++level) {
    simulated += courseSim[std::size_t(level)];
    wall += courseWall[std::size_t(level)];
    std::snprintf(name, sizeof name, "sim_to_wall_c%02d", level + 1);
    const double w = courseWall[std::size_t(level)];
    state.counters[name] = w > 0 ? courseSim[std::size_t(level)] / w : 0;
  }
  state.counters["sim_to_wall"] = wall > 0 ? simulated / wall : 0;
  state.counters["sim_to_cpu"] = cpu > 0 ? simulated / cpu : 0;
  state.counters["sim_minutes"] = simulated / 60;
  state.counters["courses"] = double(courses);
  state.counters["restarts"] = double(restarts);
  state.counters["wins"] = double(wins);
}
BENCHMARK(BM_GameLoop)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
