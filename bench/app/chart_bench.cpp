// The filter refresh over a store of 32,767 transactions with the chart window open, beside
// the same refresh with the window closed, in one run. The store has payees
// (bench::Payees::WithPayees), so that a quarter of the transactions are expenses and a
// quarter incomes. For every kind, style and grouping the two refreshes are timed in turns
// (open, closed, open, ...; the window shown or hidden between them untimed), so that a
// load on the machine that comes and goes weighs on both alike; prints their medians, the
// ratio open / closed (goal <= 1.3) and the drawing's part of it, and the time a switch of
// kind or grouping takes beyond a refresh (goal <= 50 ms). The refresh before the window was
// ever opened is printed for comparison. QUILLET_BENCH_ONLY=text measures only the views
// whose name holds the text ("balance", "spending bars by month"), to profile one.
#include <sqlite3.h>
#include <stdlib.h>

#include <QApplication>
#include <QComboBox>
#include <QSignalBlocker>

#include "app/dbcontrols.h"
#include <algorithm>
#include <cstdio>
#include <functional>
#include <filesystem>
#include <string>
#include <vector>

#include "app/chartwindow.h"
#include "app/mainform.h"
#include "app/program.h"
#include "store/balancetotal.h"
#include "store/datamodule.h"
#include "store/paths.h"
#include "window_bench.h"

using namespace quillet;
using namespace quillet::app;
namespace fs = std::filesystem;

namespace {

const int kRuns = bench::runCount(15);

using bench::QuietDialogs;

// Median and range of refreshes, each processed up to its paint, in wall-clock milliseconds,
// and the median of the process's processor time, which a loaded machine disturbs far less.
struct Timing {
  double median, low, high, cpu;
};

Timing inMs(const bench::WallAndCpu& t) {
  return {t.wall.median * 1e3, t.wall.best * 1e3, t.wall.worst * 1e3, t.cpu.median * 1e3};
}

struct Taken {
  bench::Samples wall, cpu;
  Timing timing() const { return inMs({wall.timing(), cpu.timing()}); }
};

// The events a refresh posted, its paint among them, delivered as the window's event loop
// delivers them (processEvents alone never deletes what was deleted later).
void settle() {
  QCoreApplication::processEvents();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// The From date condition (1 in 1000 rows) switched on or off, so that the rows, the total
// and the chart change at the next refresh.
void flipFromDate(TMainForm& form) {
  const QSignalBlocker quiet(form.Controls().FromDateDBCheckBox);
  form.Controls().FromDateDBCheckBox->setChecked(!form.Controls().FromDateDBCheckBox->isChecked());
}

void refresh(TMainForm& form) {
  form.AccToDBCheckBoxClick();
  settle();
}

// One refresh after flipFromDate, timed up to its paint.
void timedRefresh(TMainForm& form, Taken& taken) {
  flipFromDate(form);
  const double cpuStart = bench::processSeconds();
  const bench::Stopwatch watch;
  refresh(form);
  taken.wall.add(watch.seconds());
  taken.cpu.add(bench::processSeconds() - cpuStart);
}

// Apart, so that a profiler tells the two refreshes apart.
[[gnu::noipa]] void refreshWithChartOpen(TMainForm& form, Taken& taken) {
  timedRefresh(form, taken);
  asm volatile("");  // no tail call: the function stays on the stack
}
[[gnu::noipa]] void refreshWithChartClosed(TMainForm& form, Taken& taken) {
  timedRefresh(form, taken);
  asm volatile("");
}

// Refreshes with the chart window shown and hidden, in turns; the window's own refresh on
// showing it is not timed. The From date condition flips before every refresh, and the turns
// go open, closed, closed, open, so that each side is timed as often with the condition on
// as off (the two filters cost differently). Each side's time is the mean of its medians
// with the condition on and off; the range is over all its runs.
std::pair<Timing, Timing> openAndClosed(TMainForm& form, ChartWindow& chart) {
  Taken taken[2][2];  // [open?][condition on?]
  refresh(form);  // warm
  auto side = [&](bool open) {
    if (chart.isVisible() != open) {
      // Showing draws the window and its chart again: all of it done before the timing.
      chart.setVisible(open);
      for (int k = 0; k < 3; ++k) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 100);
        settle();
      }
    }
    const bool on = !form.Controls().FromDateDBCheckBox->isChecked();  // as the refresh will have it
    (open ? refreshWithChartOpen : refreshWithChartClosed)(form, taken[open][on]);
  };
  for (int i = 0; i < kRuns; ++i) {
    side(true);
    side(false);
    side(false);
    side(true);
  }
  chart.show();
  settle();
  auto timing = [&](bool open) {
    const Timing on = taken[open][1].timing(), off = taken[open][0].timing();
    return Timing{(on.median + off.median) / 2, std::min(on.low, off.low), std::max(on.high, off.high),
                  (on.cpu + off.cpu) / 2};
  };
  return {timing(true), timing(false)};
}

Timing refreshes(TMainForm& form) {
  Taken taken;
  refresh(form);  // warm
  for (int i = 0; i < kRuns; ++i) timedRefresh(form, taken);
  return taken.timing();
}

// Work after one run to warm it.
Timing timed(const std::function<void()>& work) {
  work();
  return inMs(bench::timeRunsWithCpu(kRuns, work));
}

void print(const char* what, const Timing& t) {
  std::printf("  %-44s %8.2f ms  (%.2f .. %.2f)  cpu %8.2f ms\n", what, t.median, t.low, t.high, t.cpu);
}

}  // namespace

int main(int argc, char** argv) {
  const fs::path root = bench::makeBenchHome("chart");
  QApplication application(argc, argv);
  bench::writeTransactionsPageSetting();  // the grid shown
  // The store with payees, so that the spending and income kinds have something to draw.
  bench::makeStore(0);
  {
    sqlite3* db = nullptr;
    sqlite3_open(DefaultStorePath().c_str(), &db);
    bench::fillReferenceRows(db);
    bench::fillTransactionsBare(db, bench::kTransactions, bench::Payees::WithPayees);
    sqlite3_exec(db, "INSERT INTO _AllFilters (DATE_FROM, DATE_FROM_ENABLED, BALANCE_CURRENCY) VALUES (37001, 0, 1);",
                 nullptr, nullptr, nullptr);
    sqlite3_close(db);
  }

  QuietDialogs dialogs;
  int status = 0;
  {
    bench::RunningWindow window(dialogs);
    settle();
    TMainForm& form = window.form();

    const Timing never = refreshes(form);
    std::printf("filter refresh over %d transactions, median of %d runs (range)\n", bench::kTransactions, kRuns);
    print("chart window never opened:", never);
    // The parts: the total's own reading, and the groups' reading without the chart.
    TDM& dm = *window.program().DataModule();
    const std::int32_t currency = dm.AllFiltersBALANCE_CURRENCY->AsInteger();
    print("  of which the total alone:", timed([&] { BalanceTotalIn(dm, currency); }));
    for (analysis::Grouping g : {analysis::Grouping::Month, analysis::Grouping::Category1}) {
      print((std::string("  groups alone, by ") + analysis::GroupingName(g) + ":").c_str(),
            timed([&] { analysis::TotalsByGroup(dm, currency, g); }));
      analysis::GroupFacts facts;
      print("    with their facts kept:", timed([&] { analysis::TotalsByGroup(dm, currency, g, &facts); }));
    }
    form.Charts1Click();
    settle();
    ChartWindow& chart = *form.Controls().ChartWindow1;
    // Every kind in every style and grouping it reads (the kinds over time read months only).
    struct View {
      ChartKind kind;
      ChartStyle style;
      const char* name;
    };
    const View views[] = {{ChartKind::Spending, ChartStyle::Bars, "spending bars"},
                          {ChartKind::Spending, ChartStyle::Donut, "spending donut"},
                          {ChartKind::Income, ChartStyle::Bars, "income bars"},
                          {ChartKind::Income, ChartStyle::Donut, "income donut"},
                          {ChartKind::IncomeExpense, ChartStyle::Bars, "income and expense"},
                          {ChartKind::Balance, ChartStyle::Bars, "balance"}};
    double worst = 0, worstOpen = 0, worstCpu = 0, worstOpenCpu = 0;
    std::string worstWhat;
    std::printf("  %-44s %8s %8s\n", "open, and closed in turns with it:", "median", "(range)");
    const std::string only = std::getenv("QUILLET_BENCH_ONLY") ? std::getenv("QUILLET_BENCH_ONLY") : "";
    for (const View& v : views) {
      chart.setKind(v.kind);
      chart.setStyle(v.style);
      const bool overTime = v.kind == ChartKind::IncomeExpense || v.kind == ChartKind::Balance;
      for (int g = 0; g < (overTime ? 1 : analysis::kGroupingCount); ++g) {
        const std::string what = std::string(v.name) + " by " + analysis::GroupingName(static_cast<analysis::Grouping>(g));
        if (what.find(only) == std::string::npos) continue;
        chart.setGrouping(static_cast<analysis::Grouping>(g));
        const auto [open, closed] = openAndClosed(form, chart);
        std::printf("    %-42s %8.2f ms  (%.2f .. %.2f)  ratio to closed %.2f, in processor time %.2f\n",
                    what.c_str(), open.median, open.low, open.high, open.median / closed.median,
                    open.cpu / closed.cpu);
        print("      closed:", closed);
        // The drawing's share: two readings (the From date condition off and on) drawn in turn.
        const analysis::GroupTotals first = analysis::TotalsByGroup(dm, currency, chart.grouping());
        flipFromDate(form);
        refresh(form);
        const analysis::GroupTotals second = analysis::TotalsByGroup(dm, currency, chart.grouping());
        int turn = 0;
        print("      of which drawing:", timed([&] {
                chart.showTotals(++turn % 2 ? first : second);
                settle();
              }));
        if (open.median / closed.median > worst) worstWhat = what;
        worst = std::max(worst, open.median / closed.median);
        worstOpen = std::max(worstOpen, open.median);
        worstCpu = std::max(worstCpu, open.cpu / closed.cpu);
        worstOpenCpu = std::max(worstOpenCpu, open.cpu);
      }
    }
    // Switching: a new kind redraws the last reading; a new grouping reads again and draws.
    chart.setKind(ChartKind::Spending);
    chart.setStyle(ChartStyle::Bars);
    int step = 0;
    const Timing kindSwitch = timed([&] {
      chart.setKind(static_cast<ChartKind>(++step % kChartKindCount));
      settle();
    });
    chart.setKind(ChartKind::Spending);
    const Timing groupingSwitch = timed([&] {
      chart.setGrouping(static_cast<analysis::Grouping>(++step % analysis::kGroupingCount));
      settle();
    });
    print("switching the kind:", kindSwitch);
    print("switching the grouping:", groupingSwitch);
    form.Controls().ChartWindow1->close();
    settle();
    print("chart window closed again:", refreshes(form));
    std::printf("  ratio open / closed, worst kind and grouping: %.2f (%s), in processor time %.2f (goal <= 1.3)\n",
                worst, worstWhat.c_str(), worstCpu);
    std::printf("  switching beyond the slowest refresh with the chart open: kind %.2f ms, grouping %.2f ms "
                "(goal <= 50)\n",
                std::max(0.0, kindSwitch.median - worstOpen), std::max(0.0, groupingSwitch.median - worstOpen));
    std::printf("  the same in processor time: kind %.2f ms, grouping %.2f ms\n",
                std::max(0.0, kindSwitch.cpu - worstOpenCpu), std::max(0.0, groupingSwitch.cpu - worstOpenCpu));
    window.close();
    if (dialogs.shown) status = 1;
  }
  std::error_code ec;
  fs::remove_all(root, ec);
  return status;
}
