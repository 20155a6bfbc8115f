// An import of a handheld folder with 32,767 transactions, the same work timed on both sides,
// alternating in one run:
//   - in the process: the window's Import button (from the click to the final status text with
//     the grids painted) beside exchange::importFromFolder into a store of its own, the import
//     (empty, fill, compact) that the button and quillet-cli both run;
//   - as whole processes: the window from its start to the end of its close (a child run of this
//     program: start, Import click, close with the store's compaction) beside `quillet-cli
//     import` (start, open, import, close with the store's compaction).
// Prints median and range of each and the ratios of the medians; goal <= 1.3.
//
//   build-bench/bin/bench_exchange          (offscreen; QUILLET_BENCH_RUNS, default 5)
#include <fcntl.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>

#include <QApplication>
#include <QPushButton>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "app/dbcontrols.h"
#include "app/grid.h"
#include "exchange/transfer.h"
#include "tests/support/handheld_fixture.h"
#include "text/messages.h"
#include "window_bench.h"

extern char** environ;

using namespace quillet;
namespace fs = std::filesystem;

namespace {

constexpr int kOtherRows = 300;
constexpr const char* kWindowProcess = "--window-process";

class QuietUi : public exchange::ExchangeUi {
 public:
  bool failed = false;
  void status(const std::string&) override {}
  void error(const std::string& text) override {
    failed = true;
    std::fprintf(stderr, "import error: %s\n", text.c_str());
  }
  void warning(const std::string&) override {}
  void beep() override {}
};

// The window over the default store (manual exchange from the folder, no questions, the
// Transactions page in front): the import's time from the click to the painted grids, or -1
// when it did not finish as expected.
double windowImport(bench::QuietDialogs& dialogs) {
  bench::RunningWindow window(dialogs);
  app::TMainForm& form = window.form();
  const bench::Stopwatch watch;
  form.Controls().ImportButton->click();
  QCoreApplication::processEvents();  // the grids paint the new rows
  const double seconds = watch.seconds();
  if (form.StatusText().toStdString() != text::message(text::MsgImportFinished) ||
      form.Controls().TransactionsKADaoDBGrid->model()->rowCount() != bench::kTransactions) {
    std::fprintf(stderr, "the window's import did not finish as expected\n");
    return -1;
  }
  return seconds;
}

// exchange::importFromFolder into the store at storePath, opened and closed untimed.
double coreImport(const std::string& folder, const std::string& storePath, const std::string& programFolder) {
  HeadlessStoreUi storeUi;
  TDM dm(storeUi, storePath, programFolder);
  dm.DataModuleCreate();
  QuietUi ui;
  const bench::Stopwatch watch;
  const int failed = exchange::importFromFolder(dm, folder, ui);
  const double seconds = watch.seconds();
  const bool whole = failed == 0 && !ui.failed && dm.Transaction->RecordCount() == bench::kTransactions;
  dm.DataModuleDestroy();
  if (!whole) std::fprintf(stderr, "importFromFolder did not finish as expected\n");
  return whole ? seconds : -1;
}

// A whole process from its start to its end, its standard output dropped; -1 when it failed.
double runProcess(std::vector<std::string> args) {
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  const bench::Stopwatch watch;
  pid_t pid = 0;
  int status = -1;
  const bool ran = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ) == 0 &&
                   ::waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
  const double seconds = watch.seconds();
  posix_spawn_file_actions_destroy(&actions);
  if (!ran) std::fprintf(stderr, "%s failed\n", args[0].c_str());
  return ran ? seconds : -1;
}

// Adds a run's time; a failed run (-1) fails the benchmark.
void add(bench::Samples& samples, double seconds, bool& failed) {
  if (seconds < 0) failed = true;
  else samples.add(seconds);
}

void printPair(const char* title, const char* windowWhat, const bench::Timing& window, const char* otherWhat,
               const bench::Timing& other) {
  const double ratio = window.median / other.median;
  std::printf("  %s\n", title);
  std::printf("    %-40s %s\n", windowWhat, bench::medianAndRange(window).c_str());
  std::printf("    %-40s %s\n", otherWhat, bench::medianAndRange(other).c_str());
  std::printf("    ratio of the medians: %.2f %s\n", ratio, ratio <= 1.3 ? "(goal <= 1.3 met)" : "(goal <= 1.3 NOT met)");
}

}  // namespace

int main(int argc, char** argv) {
  if (argc > 1 && std::strcmp(argv[1], kWindowProcess) == 0) {
    // The child run: the home, the settings and the store are the parent's.
    QApplication application(argc, argv);
    bench::QuietDialogs dialogs;
    return windowImport(dialogs) < 0 || dialogs.shown ? 1 : 0;
  }
  const int runs = bench::runCount(5);
  const fs::path root = bench::makeBenchHome("exchange");
  fs::create_directories(root / "data");
  fs::create_directories(root / "in");
  fs::create_directories(root / "core");
  QApplication application(argc, argv);

  const std::string folder = (root / "in").string();
  fixture::writeHandheldFolder(folder, fixture::syntheticData(bench::kTransactions, kOtherRows));
  bench::writeExchangeSettings(folder, false);

  bench::QuietDialogs dialogs;
  const std::string cliStore = (root / "cli.mdb").string();
  const std::string coreStore = (root / "core" / "Quillet.mdb").string();
  const std::string coreProgram = (root / "core").string();
  const std::vector<std::string> windowProcess = {argv[0], kWindowProcess};
  const std::vector<std::string> cliProcess = {QUILLET_CLI_PATH, "import", folder, "--db", cliStore};
  // Warm-up: the first window of the process, the files in the page cache, every store filled.
  bool failed = windowImport(dialogs) < 0 || coreImport(folder, coreStore, coreProgram) < 0 ||
                runProcess(windowProcess) < 0 || runProcess(cliProcess) < 0;
  bench::Samples window, core, windowWhole, cliWhole;
  for (int i = 0; i < runs && !failed; ++i) {
    add(window, windowImport(dialogs), failed);
    add(core, coreImport(folder, coreStore, coreProgram), failed);
    add(windowWhole, runProcess(windowProcess), failed);
    add(cliWhole, runProcess(cliProcess), failed);
  }
  std::error_code ec;
  fs::remove_all(root, ec);
  if (failed || dialogs.shown) return 1;

  std::printf("import of %d transactions, %d runs each\n", bench::kTransactions, runs);
  printPair("in the process, the import alone:", "window, Import button to painted grids:", window.timing(),
            "exchange::importFromFolder:", core.timing());
  printPair("as whole processes (start, open, import, close with compaction):",
            "window, start to the end of its close:", windowWhole.timing(), "quillet-cli import:", cliWhole.timing());
  return 0;
}
