// The filter refresh as the user sees it: from a click on a filter check box to the new total
// painted in its edit, over 32,767 transactions, in a real window (platform xcb, needs DISPLAY)
// beside the same refresh offscreen (a child run of this program). Prints median and range of
// each and the ratio of the medians.
#include <stdlib.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QLineEdit>
#include <QTabWidget>
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "app/dbcontrols.h"
#include "app/program.h"
#include "window_bench.h"

using namespace quillet;
using namespace quillet::app;
namespace fs = std::filesystem;

namespace {

constexpr int kRows = 32767;
const int kRuns = std::getenv("QUILLET_BENCH_RUNS") ? std::max(1, std::atoi(std::getenv("QUILLET_BENCH_RUNS"))) : 21;

// Notes the moment the watched edit paints.
class PaintClock : public QObject {
 public:
  qint64 paintedAt = -1;
  QElapsedTimer clock;
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Paint && paintedAt < 0) paintedAt = clock.nsecsElapsed();
    return false;
  }
};

struct Figures {
  double median = 0, low = 0, high = 0;
};

Figures measure(int argc, char** argv, const char* platform) {
  const fs::path root = bench::makeBenchHome(std::string("paint-") + platform);
  QApplication application(argc, argv);
  bench::writeTransactionsPageSetting();
  bench::makeStore(kRows,
                   "UPDATE Currency SET RATE = 0.5 + ID * 0.25;"
                   "INSERT INTO _AllFilters (DATE_FROM, DATE_FROM_ENABLED, FRECEIPT, BALANCE_CURRENCY) "
                   "VALUES (37200, 0, 1, 1);");
  bench::QuietDialogs dialogs;
  std::vector<double> times;
  {
    QuilletProgram program(bench::quietEnvironment(dialogs));
    program.Start();
    TMainForm& f = *program.MainForm();
    f.Controls().MainPageControl->setCurrentWidget(f.Controls().TransactionsTabSheet);
    QElapsedTimer settle;
    settle.start();
    while (settle.elapsed() < 500) QCoreApplication::processEvents();
    PaintClock paint;
    QLineEdit* total = f.Controls().TransactionsTotalEdit;
    total->installEventFilter(&paint);
    for (int i = 0; i < kRuns + 1; ++i) {
      const QString before = total->text();
      paint.paintedAt = -1;
      paint.clock.start();
      f.Controls().FromDateDBCheckBox->click();
      QElapsedTimer wait;
      wait.start();
      while (paint.paintedAt < 0 && wait.elapsed() < 5000) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
      if (paint.paintedAt < 0) std::fprintf(stderr, "%s: the total was not painted\n", platform);
      if (total->text() == before) std::fprintf(stderr, "%s: the total did not change\n", platform);
      if (i > 0) times.push_back(static_cast<double>(paint.paintedAt) / 1e6);  // the first click warms up
      // Let the rest of the repaint finish before the next click.
      QElapsedTimer rest;
      rest.start();
      while (rest.elapsed() < 50) QCoreApplication::processEvents();
    }
    f.close();
    program.Shutdown();
  }
  fs::remove_all(root);
  std::sort(times.begin(), times.end());
  return {times[times.size() / 2], times.front(), times.back()};
}

}  // namespace

int main(int argc, char** argv) {
  if (argc > 1 && std::strcmp(argv[1], "--offscreen") == 0) {
    ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    const Figures f = measure(1, argv, "offscreen");
    std::printf("%.3f %.3f %.3f\n", f.median, f.low, f.high);
    return 0;
  }
  if (!std::getenv("DISPLAY")) {
    std::fprintf(stderr, "bench_filter_paint needs an X display (DISPLAY), e.g. Xvfb with a window manager\n");
    return 1;
  }
  // The offscreen run first, as a child process: one platform per process.
  Figures off;
  const std::string command = std::string("'") + argv[0] + "' --offscreen";
  FILE* child = ::popen(command.c_str(), "r");
  if (!child || std::fscanf(child, "%lf %lf %lf", &off.median, &off.low, &off.high) != 3) {
    std::fprintf(stderr, "the offscreen run gave no figures\n");
    if (child) ::pclose(child);
    return 1;
  }
  ::pclose(child);
  ::setenv("QT_QPA_PLATFORM", "xcb", 1);
  const Figures real = measure(argc, argv, "xcb");
  std::printf("filter check box click to the new total painted, %d transactions, %d runs each:\n", kRows, kRuns);
  std::printf("  real window (xcb): median %.1f ms (range %.1f .. %.1f)\n", real.median, real.low, real.high);
  std::printf("  offscreen:         median %.1f ms (range %.1f .. %.1f)\n", off.median, off.low, off.high);
  std::printf("  ratio real/offscreen: %.2f\n", real.median / off.median);
  return 0;
}
