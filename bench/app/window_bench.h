#pragma once
// What the window benchmarks share: dialogs that must never show, a home of their own,
// the default store filled with synthetic rows, the window's settings, a started window, and
// the timing helper of every benchmark.
#include <sqlite3.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>

#include <QCoreApplication>

#include "app/dialogs.h"
#include "app/mainform.h"
#include "app/program.h"
#include "app/settings.h"
#include "store/database.h"
#include "store/paths.h"
#include "store_fill.h"
#include "timing.h"

namespace quillet::bench {

// The store size of the window benchmarks: the most rows a handheld table holds.
constexpr int kTransactions = 32767;

// Any dialog in a timed run is a fault of the run: it is counted and told on standard error.
class QuietDialogs : public app::Dialogs {
 public:
  int shown = 0;
  void setOwner(QWidget*) override {}
  bool confirm(const std::string&, const std::string& text, Buttons) override { return report(text), false; }
  void warn(const std::string&, const std::string& text) override { report(text); }
  void error(const std::string&, const std::string& text) override { report(text); }
  void inform(const std::string&, const std::string& text) override { report(text); }
  std::optional<std::string> chooseFolder(const std::string&, const std::string&) override {
    return report("folder dialog"), std::nullopt;
  }
  bool runFileDialog(QFileDialog&) override { return report("file dialog"), false; }
  bool openDocument(const std::string&) override { return report("document"), false; }
  Answer warnYesNoCancel(const std::string&, const std::string& text) override { return report(text), Answer::Cancel; }
  bool runDialog(QDialog&) override { return report("dialog"), false; }
  bool mailDocument(const std::string&) override { return report("mail"), false; }

 private:
  void report(const std::string& text) {
    ++shown;
    std::fprintf(stderr, "unexpected dialog: %s\n", text.c_str());
  }
};

// The window's environment: these dialogs, Shift never held at start.
inline app::Environment quietEnvironment(QuietDialogs& dialogs) {
  app::Environment env;
  env.dialogs = &dialogs;
  env.shiftHeld = [] { return false; };
  return env;
}

// A new home below the temporary folder, named after the benchmark and the process: HOME,
// its config/, data/ and runtime/ as XDG_CONFIG_HOME, XDG_DATA_HOME and XDG_RUNTIME_DIR,
// offscreen unless told otherwise.
// Call before the QApplication is made.
inline std::filesystem::path makeBenchHome(const std::string& name) {
  ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
  const std::filesystem::path root =
      std::filesystem::temp_directory_path() / ("quillet-" + name + "-bench-" + std::to_string(::getpid()));
  std::filesystem::create_directories(root / "config");
  std::filesystem::create_directories(root / "runtime");
  std::filesystem::permissions(root / "runtime", std::filesystem::perms::owner_all);
  ::setenv("HOME", root.c_str(), 1);
  ::setenv("XDG_RUNTIME_DIR", (root / "runtime").c_str(), 1);
  ::setenv("XDG_CONFIG_HOME", (root / "config").c_str(), 1);
  ::setenv("XDG_DATA_HOME", (root / "data").c_str(), 1);
  return root;
}

// A new store at the default path (below XDG_DATA_HOME). With transactions > 0, the reference
// rows and that many transactions, then the statements of extraSql.
inline void makeStore(int transactions, const char* extraSql = nullptr) {
  {
    TKADaoDatabase db;
    db.Database = DefaultStorePath();
    db.SetActive(true);
    db.SetActive(false);
  }
  if (transactions <= 0 && !extraSql) return;
  sqlite3* db = nullptr;
  sqlite3_open(DefaultStorePath().c_str(), &db);
  if (transactions > 0) {
    fillReferenceRows(db);
    fillTransactionsBare(db, transactions);
  }
  if (extraSql) sqlite3_exec(db, extraSql, nullptr, nullptr, nullptr);
  sqlite3_close(db);
}

// The window's settings for manual exchange with the handheld folder importPath, the given
// confirmations, and the Transactions page in front.
inline void writeExchangeSettings(const std::string& importPath, bool confirmations) {
  app::SettingsKey key(app::kProgramSettingsKey);
  key.WriteInteger(app::setting::kExchangeType, 1);
  key.WriteInteger(app::setting::kCurrentUserID, 0);
  key.WriteString(app::setting::kImportPath, importPath);
  key.WriteString(app::setting::kExportPath, "");
  key.WriteBool(app::setting::kShowAllTables, false);
  key.WriteBool(app::setting::kShowHints, true);
  key.WriteBool(app::setting::kShowFilteredColumns, false);
  key.WriteBool(app::setting::kAllowFloating, false);
  key.WriteBool(app::setting::kConfirmations, confirmations);
  key.WriteBool(app::setting::kImportAtStartup, false);
  key.WriteInteger(app::setting::kActivePage, 2);
  key.Commit();
}

// Only the Transactions page in front, the rest of the settings as they are.
inline void writeTransactionsPageSetting() {
  app::SettingsKey key(app::kProgramSettingsKey);
  key.WriteInteger(app::setting::kActivePage, 2);
  key.Commit();
}

// The filter refresh benchmarks' store: kTransactions rows, a rate of its own for each currency,
// receipt "no" on and the lower date condition (1 row in 1000) off, for a click to switch on.
inline void makeFilterStore() {
  makeStore(kTransactions,
            "UPDATE Currency SET RATE = 0.5 + ID * 0.25;"
            "INSERT INTO _AllFilters (DATE_FROM, DATE_FROM_ENABLED, FRECEIPT, BALANCE_CURRENCY) "
            "VALUES (37200, 0, 1, 1);");
}

// The window over the default store with these dialogs: started and its first events processed
// when made; closed and shut down (with the store's compaction) when it goes.
class RunningWindow {
 public:
  explicit RunningWindow(QuietDialogs& dialogs) : program_(quietEnvironment(dialogs)) {
    program_.Start();
    QCoreApplication::processEvents();
  }
  ~RunningWindow() { close(); }
  RunningWindow(const RunningWindow&) = delete;
  RunningWindow& operator=(const RunningWindow&) = delete;

  app::TMainForm& form() const { return *program_.MainForm(); }
  app::QuilletProgram& program() { return program_; }
  void close() {
    if (closed_) return;
    closed_ = true;
    program_.MainForm()->close();
    program_.Shutdown();
  }

 private:
  app::QuilletProgram program_;
  bool closed_ = false;
};

}  // namespace quillet::bench
