#pragma once
// The benchmarks' one way of timing: a piece of work run a number of times (QUILLET_BENCH_RUNS,
// else the benchmark's default), summed up as best, median and worst in seconds.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <functional>
#include <string>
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

// Seconds since it was made (or restarted), on the steady clock.
class Stopwatch {
 public:
  void restart() { start_ = std::chrono::steady_clock::now(); }
  double seconds() const { return std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count(); }

 private:
  std::chrono::steady_clock::time_point start_ = std::chrono::steady_clock::now();
};

// The processor time of the whole process in seconds, which a loaded machine disturbs less than
// the wall clock.
inline double processSeconds() { return static_cast<double>(std::clock()) / CLOCKS_PER_SEC; }

// Times taken one by one, for benchmarks that alternate two kinds of work or take the time from
// an event rather than from the end of a call.
class Samples {
 public:
  void add(double seconds) { seconds_.push_back(seconds); }
  bool empty() const { return seconds_.empty(); }
  Timing timing() const {
    if (seconds_.empty()) return {};
    std::vector<double> t = seconds_;
    std::sort(t.begin(), t.end());
    return {t.front(), t[t.size() / 2], t.back()};
  }

 private:
  std::vector<double> seconds_;
};

// Runs `work` `runs` times, `prepare` (untimed) before each.
inline Timing timeRuns(int runs, const std::function<void()>& prepare, const std::function<void()>& work) {
  Samples t;
  for (int i = 0; i < runs; ++i) {
    prepare();
    const Stopwatch watch;
    work();
    t.add(watch.seconds());
  }
  return t.timing();
}
inline Timing timeRuns(int runs, const std::function<void()>& work) { return timeRuns(runs, [] {}, work); }

// Two pieces of work timed in turns (a, b, a, b, ...), so that a load on the machine that
// comes and goes weighs on both alike.
inline std::pair<Timing, Timing> timeInTurns(int runs, const std::function<void()>& a, const std::function<void()>& b) {
  Samples ta, tb;
  for (int i = 0; i < runs; ++i) {
    Stopwatch watch;
    a();
    ta.add(watch.seconds());
    watch.restart();
    b();
    tb.add(watch.seconds());
  }
  return {ta.timing(), tb.timing()};
}

// The same in wall-clock and in processor time.
struct WallAndCpu {
  Timing wall, cpu;
};
inline WallAndCpu timeRunsWithCpu(int runs, const std::function<void()>& prepare, const std::function<void()>& work) {
  Samples wall, cpu;
  for (int i = 0; i < runs; ++i) {
    prepare();
    const double cpuStart = processSeconds();
    const Stopwatch watch;
    work();
    wall.add(watch.seconds());
    cpu.add(processSeconds() - cpuStart);
  }
  return {wall.timing(), cpu.timing()};
}
inline WallAndCpu timeRunsWithCpu(int runs, const std::function<void()>& work) {
  return timeRunsWithCpu(runs, [] {}, work);
}

// "median 12.3 ms (range 11.9 .. 14.0)", the window benchmarks' way of telling a timing.
inline std::string medianAndRange(const Timing& t) {
  char text[96];
  std::snprintf(text, sizeof text, "median %.1f ms (range %.1f .. %.1f)", t.median * 1e3, t.best * 1e3, t.worst * 1e3);
  return text;
}

}  // namespace quillet::bench
