#pragma once
// The benchmarks' one way of timing: a piece of work run a number of times (QUILLET_BENCH_RUNS,
// else the benchmark's default), summed up as best, median and worst in seconds.
#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <vector>

namespace quillet::bench {

inline int runCount(int byDefault) {
  const char* given = std::getenv("QUILLET_BENCH_RUNS");
  return given ? std::max(1, std::atoi(given)) : byDefault;
}

struct Timing {
  double best = 1e9, median = 0, worst = 0;
};

// Runs `work` `runs` times, `prepare` (untimed) before each.
inline Timing timeRuns(int runs, const std::function<void()>& prepare, const std::function<void()>& work) {
  std::vector<double> t;
  for (int i = 0; i < runs; ++i) {
    prepare();
    const auto start = std::chrono::steady_clock::now();
    work();
    t.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
  }
  std::sort(t.begin(), t.end());
  return {t.front(), t[t.size() / 2], t.back()};
}
inline Timing timeRuns(int runs, const std::function<void()>& work) { return timeRuns(runs, [] {}, work); }

}  // namespace quillet::bench
