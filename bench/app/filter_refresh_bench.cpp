// The filter refresh in the window, offscreen, over a store of 32,767 transactions: from the
// click on a check box to the total's new text, the grid repainted. Prints median and range.
#include <QApplication>
#include <QLineEdit>
#include <cstdio>
#include <filesystem>

#include "app/dbcontrols.h"
#include "window_bench.h"

using namespace quillet;
namespace fs = std::filesystem;

int main(int argc, char** argv) {
  const int runs = bench::runCount(21);
  const fs::path root = bench::makeBenchHome("filter");
  QApplication application(argc, argv);
  bench::writeTransactionsPageSetting();
  bench::makeFilterStore();  // the clicks switch the lower date on and off

  bench::QuietDialogs dialogs;
  {
    bench::RunningWindow window(dialogs);
    app::TMainForm& f = window.form();
    QString seen;
    const auto click = [&] {
      const QString before = f.Controls().TransactionsTotalEdit->text();
      f.Controls().FromDateDBCheckBox->click();
      QCoreApplication::processEvents();  // the grid repaints
      seen = f.Controls().TransactionsTotalEdit->text();
      if (seen == before) std::fprintf(stderr, "the total did not change: %s\n", qPrintable(seen));
    };
    click();  // warm-up
    const bench::Timing t = bench::timeRuns(runs, click);
    std::printf("window filter refresh on %d transactions, check box click to new total (%d runs): %s; "
                "rows shown %d, total %s\n",
                bench::kTransactions, runs, bench::medianAndRange(t).c_str(),
                window.program().DataModule()->Transaction->RecordCount(), qPrintable(seen));
  }
  std::error_code ec;
  fs::remove_all(root, ec);
  return dialogs.shown ? 1 : 0;
}
