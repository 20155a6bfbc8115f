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
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

#include "app/dbcontrols.h"
#include "window_bench.h"

using namespace quillet;
namespace fs = std::filesystem;

namespace {

const int kRuns = bench::runCount(21);

// Notes the moment the watched edit paints.
class PaintClock : public QObject {
 public:
  double paintedAt = -1;
  bench::Stopwatch clock;
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Paint && paintedAt < 0) paintedAt = clock.seconds();
    return false;
  }
};

void processEventsFor(int ms) {
  QElapsedTimer wait;
  wait.start();
  while (wait.elapsed() < ms) QCoreApplication::processEvents();
}

bench::Timing measure(int argc, char** argv, const char* platform) {
  const fs::path root = bench::makeBenchHome(std::string("paint-") + platform);
  QApplication application(argc, argv);
  bench::writeTransactionsPageSetting();
  bench::makeFilterStore();
  bench::QuietDialogs dialogs;
  bench::Samples times;
  {
    bench::RunningWindow window(dialogs);
    app::TMainForm& f = window.form();
    f.Controls().MainPageControl->setCurrentWidget(f.Controls().TransactionsTabSheet);
    processEventsFor(500);
    PaintClock paint;
    QLineEdit* total = f.Controls().TransactionsTotalEdit;
    total->installEventFilter(&paint);
    for (int i = 0; i < kRuns + 1; ++i) {
      const QString before = total->text();
      paint.paintedAt = -1;
      paint.clock.restart();
      f.Controls().FromDateDBCheckBox->click();
      QElapsedTimer wait;
      wait.start();
      while (paint.paintedAt < 0 && wait.elapsed() < 5000) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
      if (paint.paintedAt < 0) std::fprintf(stderr, "%s: the total was not painted\n", platform);
      if (total->text() == before) std::fprintf(stderr, "%s: the total did not change\n", platform);
      if (i > 0) times.add(paint.paintedAt);  // the first click warms up
      processEventsFor(50);  // the rest of the repaint, before the next click
    }
  }
  std::error_code ec;
  fs::remove_all(root, ec);
  return times.timing();
}

}  // namespace

int main(int argc, char** argv) {
  if (argc > 1 && std::strcmp(argv[1], "--offscreen") == 0) {
    ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    const bench::Timing t = measure(1, argv, "offscreen");
    std::printf("%.9f %.9f %.9f\n", t.median, t.best, t.worst);
    return 0;
  }
  if (!std::getenv("DISPLAY")) {
    std::fprintf(stderr, "bench_filter_paint needs an X display (DISPLAY), e.g. Xvfb with a window manager\n");
    return 1;
  }
  // The offscreen run first, as a child process: one platform per process.
  bench::Timing off;
  const std::string command = std::string("'") + argv[0] + "' --offscreen";
  FILE* child = ::popen(command.c_str(), "r");
  if (!child || std::fscanf(child, "%lf %lf %lf", &off.median, &off.best, &off.worst) != 3) {
    std::fprintf(stderr, "the offscreen run gave no figures\n");
    if (child) ::pclose(child);
    return 1;
  }
  ::pclose(child);
  ::setenv("QT_QPA_PLATFORM", "xcb", 1);
  const bench::Timing real = measure(argc, argv, "xcb");
  std::printf("filter check box click to the new total painted, %d transactions, %d runs each:\n",
              bench::kTransactions, kRuns);
  std::printf("  real window (xcb): %s\n", bench::medianAndRange(real).c_str());
  std::printf("  offscreen:         %s\n", bench::medianAndRange(off).c_str());
  std::printf("  ratio real/offscreen: %.2f\n", real.median / off.median);
  return 0;
}
