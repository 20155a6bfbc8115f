// Start-up to the first shown window over a store of 32,767 transactions beside the same
// start-up over an empty store, alternating in one run. Prints median and range of both and the
// ratio of the medians; goal <= 1.5. The window opens on the Transactions page, so the first
// paint shows the grid's rows.
#include <stdlib.h>

#include <QApplication>
#include <cstdio>
#include <filesystem>
#include <string>

#include "window_bench.h"

using namespace quillet;
namespace fs = std::filesystem;

namespace {

const int kRuns = bench::runCount(7);

// One start-up over the store in dataHome: window, data module, shown and painted once.
// The shutdown (with its compaction) is not timed.
double startOnce(const std::string& dataHome, bench::QuietDialogs& dialogs) {
  ::setenv("XDG_DATA_HOME", dataHome.c_str(), 1);
  app::QuilletProgram program(bench::quietEnvironment(dialogs));
  const bench::Stopwatch watch;
  program.Start();
  QCoreApplication::processEvents();  // the first paint
  const double seconds = watch.seconds();
  program.MainForm()->close();
  program.Shutdown();
  return seconds;
}

}  // namespace

int main(int argc, char** argv) {
  const fs::path root = bench::makeBenchHome("startup");
  QApplication application(argc, argv);

  // Both starts open on the Transactions page.
  bench::writeExchangeSettings("", true);
  const std::string empty = (root / "empty").string();
  const std::string full = (root / "full").string();
  for (const auto& [home, rows] : {std::pair{empty, 0}, std::pair{full, bench::kTransactions}}) {
    ::setenv("XDG_DATA_HOME", home.c_str(), 1);
    bench::makeStore(rows);
  }

  bench::QuietDialogs dialogs;
  startOnce(empty, dialogs);  // warm-up: fonts, styles, the first window of the process
  startOnce(full, dialogs);
  bench::Samples emptyTimes, fullTimes;
  for (int i = 0; i < kRuns; ++i) {
    emptyTimes.add(startOnce(empty, dialogs));
    fullTimes.add(startOnce(full, dialogs));
  }
  std::error_code ec;
  fs::remove_all(root, ec);
  if (dialogs.shown) return 1;

  const bench::Timing e = emptyTimes.timing(), f = fullTimes.timing();
  std::printf("start-up to the first shown window, %d runs each\n", kRuns);
  std::printf("  empty store:                  %s\n", bench::medianAndRange(e).c_str());
  std::printf("  store of %d transactions:  %s\n", bench::kTransactions, bench::medianAndRange(f).c_str());
  std::printf("  ratio of the medians: %.2f (goal <= 1.5)\n", f.median / e.median);
  return 0;
}
