// The grids' row commands on a full store beside their floors, each pair timed side by side:
//  - Ctrl+S of 32,767 filtered transactions to CSV (filter, the designed columns with their
//    lookups, the atomic write) against the sqlite3 shell writing the same rows and columns
//    with .mode csv (joins for the lookups) into a file; goal <= 1.5;
//  - ordering the transaction view by amount against a bare SELECT of the same columns
//    ORDER BY amount, every value read; goal <= 2;
//  - a paste of 5,000 rows of tab-separated text into the transactions (parse, convert, ID
//    check, one transaction) against bare prepared inserts of the same values, in turns;
//    goal <= 1.5.
// Prints median and range of each side and the ratio of the medians.
#include <sqlite3.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "timing.h"
#include "fsutil/atomicfile.h"
#include "analysis/filter.h"
#include "analysis/rowsin.h"
#include "analysis/rowsout.h"
#include "store/datamodule.h"
#include "store_fill.h"

using namespace quillet;
namespace fs = std::filesystem;

namespace {

constexpr int kRows = 32767;
constexpr int kPasteRows = 5000;
const int kRuns = bench::runCount(7);

using bench::Timing;

void print(const char* what, const char* floor, const Timing& ours, const Timing& bare, double goal) {
  std::printf("%s: %.1f ms (%.1f-%.1f)  %s: %.1f ms (%.1f-%.1f)  ratio %.2f (goal <= %.1f)\n", what,
              ours.median * 1e3, ours.best * 1e3, ours.worst * 1e3, floor, bare.median * 1e3, bare.best * 1e3,
              bare.worst * 1e3, ours.median / bare.median, goal);
}

// The transaction grid's designed columns as SQL over the table and its looked-up tables.
constexpr const char* kShellSelect =
    "SELECT CASE WHEN t.FADD THEN 'True' ELSE 'False' END, t.DATE, ato.NAME, afr.NAME, t.AMOUNT, cu.NAME, t.NOTES,"
    " c1.NAME, c2.NAME, c3.NAME, c4.NAME,"
    " CASE WHEN t.FRECEIPT THEN 'True' ELSE 'False' END, CASE WHEN t.FBILLABLE THEN 'True' ELSE 'False' END,"
    " CASE WHEN t.FCLEARED THEN 'True' ELSE 'False' END, CASE WHEN t.FMIRROR THEN 'True' ELSE 'False' END,"
    " bt.NAME, CASE WHEN t.FREMIND THEN 'True' ELSE 'False' END, rt.NAME,"
    " CASE WHEN t.FOWNCURRENCY THEN 'True' ELSE 'False' END, t.CURRENCY_RATE"
    " FROM [Transaction] t LEFT JOIN Account ato ON ato.ID = t.ACC_TO_ID LEFT JOIN Account afr ON afr.ID = t.ACC_FROM_ID"
    " LEFT JOIN Currency cu ON cu.ID = t.CURRENCY_ID LEFT JOIN Category1 c1 ON c1.ID = t.CATEGORY1_ID"
    " LEFT JOIN Category2 c2 ON c2.ID = t.CATEGORY2_ID LEFT JOIN Category3 c3 ON c3.ID = t.CATEGORY3_ID"
    " LEFT JOIN Category4 c4 ON c4.ID = t.CATEGORY4_ID LEFT JOIN BalanceType bt ON bt.ID = t.BALANCETYPE_ID"
    " LEFT JOIN RemindType rt ON rt.ID = t.REMINDTYPE_ID WHERE t.AMOUNT >= 0 ORDER BY t.rowid;";

}  // namespace

int main() {
  std::string pattern = (fs::temp_directory_path() / "quillet-bench-XXXXXX").string();
  const fs::path dir = mkdtemp(pattern.data());
  const std::string store = (dir / "Quillet.mdb").string();
  HeadlessStoreUi ui;
  auto dm = std::make_unique<TDM>(ui, store, dir.string());
  dm->DataModuleCreate();
  sqlite3* db = dm->Database->handle();
  bench::fillReferenceRows(db);
  bench::fillTransactionsBare(db, kRows);
  for (int i = 0; i < 10; ++i) dm->DataView(i).Refresh();
  TKADaoTable& tx = *dm->Transaction;

  // ---- Ctrl+S against the shell. Every transaction passes the filter, as a filter that
  // shows them all would let them.
  const std::vector<analysis::RowsColumn> columns = analysis::DesignedGridColumns("Transaction", dm.get());
  const std::string ours = (dir / "ours.csv").string(), theirs = (dir / "theirs.csv").string();
  std::size_t bytes = 0;
  const Timing save = bench::timeRuns(kRuns, [] {}, [&] {
    analysis::ApplyFilter(tx, "AMOUNT >= 0");
    const std::string text = analysis::RowsText(tx, columns, Formats{}, analysis::RowsLayout::CommaSeparated);
    WriteFileAtomically(ours, text);
    bytes = text.size();
  });
  if (tx.RecordCount() != kRows) std::fprintf(stderr, "wrote %d rows, not %d\n", tx.RecordCount(), kRows);
  // The shell reads the store file: the window's exclusive lock is let go for its turn.
  dm->Database->exec("PRAGMA locking_mode=NORMAL; SELECT COUNT(*) FROM Currency;");
  const std::string shell = "sqlite3 -readonly -csv '" + store + "' \"" + kShellSelect + "\" > '" + theirs + "'";
  const bool haveShell = std::system("command -v sqlite3 > /dev/null 2>&1") == 0;
  if (haveShell) {
    bool ok = true;
    const Timing bare = bench::timeRuns(kRuns, [] {}, [&] { ok = ok && std::system(shell.c_str()) == 0; });
    if (!ok) std::fprintf(stderr, "the sqlite3 shell failed\n");
    print("Ctrl+S of 32,767 rows to CSV", "sqlite3 .mode csv", save, bare, 1.5);
    std::printf("  files: %zu bytes (ours), %ju bytes (sqlite3)\n", bytes,
                static_cast<std::uintmax_t>(fs::file_size(theirs)));
  } else {
    std::printf("Ctrl+S of 32,767 rows to CSV: %.1f ms; no sqlite3 shell for the floor (apt-get install sqlite3)\n",
                save.median * 1e3);
  }

  // ---- ordering by amount against a bare ORDER BY.
  analysis::ApplyFilter(tx, "");
  const Timing order = bench::timeRuns(kRuns, [&] { tx.SetOrder("", false); }, [&] { tx.SetOrder("AMOUNT", true); });
  std::string sql = "SELECT rowid";
  for (const ColumnDef& c : tx.Columns()) sql += ", [" + c.name + "]";
  sql += " FROM [Transaction] ORDER BY [AMOUNT] DESC, rowid";
  long long sink = 0;
  const Timing bareOrder = bench::timeRuns(kRuns, [] {}, [&] {
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr);
    while (sqlite3_step(st) == SQLITE_ROW)
      for (int c = 0; c < sqlite3_column_count(st); ++c) {
        if (sqlite3_column_type(st, c) == SQLITE_TEXT) sink += sqlite3_column_bytes(st, c);
        else sink += sqlite3_column_int64(st, c);
      }
    sqlite3_finalize(st);
  });
  print("Ordering 32,767 transactions by amount", "bare SELECT ... ORDER BY", order, bareOrder, 2.0);
  tx.SetOrder("", false);

  // ---- a paste of 5,000 rows against bare prepared inserts.
  const std::vector<analysis::RowsColumn> pasted = {{"ID", "ID"},       {"ACC_TO_ID", "To"}, {"AMOUNT", "Amount"},
                                                   {"CURRENCY_ID", "C"}, {"FADD", "Income"}, {"DATE", "Date"},
                                                   {"NOTES", "Notes"}};
  std::string text;
  for (int i = 0; i < kPasteRows; ++i)
    text += std::to_string(100000 + i) + "\t" + std::to_string(i % 50) + "\t" + std::to_string(i) + ".25\t" +
            std::to_string(i % 10) + "\t" + (i % 2 ? "True" : "False") + "\t01.08.2002 12:00:00\t" +
            bench::transactionNotes(i) + "\n";
  auto removePasted = [&] {
    dm->Database->exec("DELETE FROM [Transaction] WHERE ID >= 100000;");
    tx.Refresh();
  };
  auto pasteOnce = [&] {
    if (analysis::PasteRows(tx, text, false, pasted, Formats{}) != kPasteRows) std::fprintf(stderr, "paste failed\n");
  };
  auto bareOnce = [&] {
    sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, "INSERT INTO [Transaction] (ID, ACC_TO_ID, AMOUNT, CURRENCY_ID, FADD, DATE, NOTES)"
                           " VALUES (?,?,?,?,?,?,?)", -1, &st, nullptr);
    for (int i = 0; i < kPasteRows; ++i) {
      const std::string n = bench::transactionNotes(i);
      sqlite3_bind_int64(st, 1, 100000 + i);
      sqlite3_bind_int64(st, 2, i % 50);
      sqlite3_bind_double(st, 3, i + 0.25);
      sqlite3_bind_int64(st, 4, i % 10);
      sqlite3_bind_int64(st, 5, i % 2);
      sqlite3_bind_double(st, 6, 37469.5);
      sqlite3_bind_text(st, 7, n.data(), static_cast<int>(n.size()), SQLITE_STATIC);
      sqlite3_step(st);
      sqlite3_reset(st);
    }
    sqlite3_finalize(st);
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
  };
  // The paste and its floor take turns run by run, so that other work on a shared machine
  // weighs on both alike; each turn's ratio is kept as well.
  bench::Samples pasteRuns, bareRuns, turnRatios;
  auto timedOnce = [&](const std::function<void()>& work) {
    removePasted();
    const bench::Stopwatch watch;
    work();
    return watch.seconds();
  };
  for (int i = 0; i < kRuns; ++i) {
    const double pasted = timedOnce(pasteOnce), bare = timedOnce(bareOnce);
    pasteRuns.add(pasted);
    bareRuns.add(bare);
    turnRatios.add(pasted / bare);
  }
  const Timing paste = pasteRuns.timing(), bareInsert = bareRuns.timing(), turns = turnRatios.timing();
  print("Paste of 5,000 rows", "bare prepared inserts", paste, bareInsert, 1.5);
  std::printf("  turn by turn: ratio %.2f (%.2f-%.2f)\n", turns.median, turns.best, turns.worst);

  dm.reset();
  fs::remove_all(dir);
  return sink == -1;
}
