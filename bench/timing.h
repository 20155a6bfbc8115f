#pragma once
// The benchmarks' one way of timing: a piece of work run a number of times (QUILLET_BENCH_RUNS,
// else the benchmark's default), summed up as best, median and worst in seconds.
#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <utility>
#include <vector>

namespace quillet::bench {

inline int runCount(int byDefault) {
  const char* given = std::getenv("QUILLET_BENCH_RUNS");
  return given ? std::max(1, std::atoi(given)) : byDefault;
}

struct Timing {
  double best = 1e9, median = 0, worst = 0;
};

inline double secondsOf(const std::function<void()>& work) {
  const auto start = std::chrono::steady_clock::now();
  work();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

inline Timing summaryOf(std::vector<double> t) {
  std::sort(t.begin(), t.end());
  return {t.front(), t[t.size() / 2], t.back()};
}

// Runs `work` `runs` times, `prepare` (untimed) before each.
inline Timing timeRuns(int runs, const std::function<void()>& prepare, const std::function<void()>& work) {
  std::vector<double> t;
  for (int i = 0; i < runs; ++i) {
    prepare();
    t.push_back(secondsOf(work));
  }
  return summaryOf(std::move(t));
}
inline Timing timeRuns(int runs, const std::function<void()>& work) { return timeRuns(runs, [] {}, work); }

// Two pieces of work timed in turns (a, b, a, b, ...), so that a load on the machine that
// comes and goes weighs on both alike.
inline std::pair<Timing, Timing> timeInTurns(int runs, const std::function<void()>& a, const std::function<void()>& b) {
  std::vector<double> ta, tb;
  for (int i = 0; i < runs; ++i) {
    ta.push_back(secondsOf(a));
    tb.push_back(secondsOf(b));
  }
  return {summaryOf(std::move(ta)), summaryOf(std::move(tb))};
}

}  // namespace quillet::bench
