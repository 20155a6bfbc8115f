// The table views beside their floors: bare SQLite statements doing the same work.
// Prints both figures and the ratios; goals: appending <= 1.3x, re-reading with every field
// <= 2x. The re-read floor joins the nine looked-up tables the view's lookup fields read, so
// that the ratio measures the view, not the joins.
#include <sqlite3.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "timing.h"
#include "store/datamodule.h"
#include "store_fill.h"

using namespace quillet;
namespace fs = std::filesystem;

namespace {

constexpr int kRows = 32767;
const int kRuns = bench::runCount(7);
const char* const kFilter = "DATE >= 37000 AND NOT FRECEIPT";
constexpr int kTransactionColumns = 22;

// The Transaction view's nine lookups as joins: each looked-up name beside the row, cut to
// its lookup field's width as the view shows it.
const char* const kJoinedRead =
    "SELECT t.*, a1.NAME, a2.NAME, substr(c.NAME, 1, 8), r.NAME, b.NAME, k1.NAME, k2.NAME, k3.NAME, k4.NAME"
    " FROM [Transaction] t"
    " LEFT JOIN Account a1 ON a1.ID = t.ACC_TO_ID"
    " LEFT JOIN Account a2 ON a2.ID = t.ACC_FROM_ID"
    " LEFT JOIN Currency c ON c.ID = t.CURRENCY_ID"
    " LEFT JOIN RemindType r ON r.ID = t.REMINDTYPE_ID"
    " LEFT JOIN BalanceType b ON b.ID = t.BALANCETYPE_ID"
    " LEFT JOIN Category1 k1 ON k1.ID = t.CATEGORY1_ID"
    " LEFT JOIN Category2 k2 ON k2.ID = t.CATEGORY2_ID"
    " LEFT JOIN Category3 k3 ON k3.ID = t.CATEGORY3_ID"
    " LEFT JOIN Category4 k4 ON k4.ID = t.CATEGORY4_ID"
    " WHERE ";
constexpr int kJoinedColumns = kTransactionColumns + 9;

// Every value of every row taken out of the engine, texts into strings of their own, as a
// reader would; the rows counted and the values summed (texts by their length).
int readAll(sqlite3* db, const std::string& sql, int columns, double& sum) {
  sqlite3_stmt* st = nullptr;
  sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr);
  int rows = 0;
  sum = 0;
  while (sqlite3_step(st) == SQLITE_ROW) {
    ++rows;
    for (int c = 0; c < columns; ++c) {
      if (sqlite3_column_type(st, c) == SQLITE_TEXT) {
        const std::string text(reinterpret_cast<const char*>(sqlite3_column_text(st, c)),
                               static_cast<std::size_t>(sqlite3_column_bytes(st, c)));
        sum += static_cast<double>(text.size());
      } else {
        sum += sqlite3_column_double(st, c);
      }
    }
  }
  sqlite3_finalize(st);
  return rows;
}

void print(const char* what, const bench::Timing& t) {
  std::printf("  %s: median %.1f ms (best %.1f, worst %.1f)\n", what, t.median * 1e3, t.best * 1e3, t.worst * 1e3);
}

void fillThroughView(TDM& dm) {
  BatchModeGuard batch(dm);
  TKADaoTable& t = *dm.Transaction;
  for (int i = 0; i < kRows; ++i) {
    t.Insert();
    dm.TransactionID->SetAsInteger(i);
    dm.TransactionMIRROR_ID->SetAsInteger(0);
    dm.TransactionACC_TO_ID->SetAsInteger(i % 50);
    dm.TransactionACC_FROM_ID->SetAsInteger((i + 1) % 50);
    dm.TransactionAMOUNT->SetAsFloat(i * 0.25);
    dm.TransactionCURRENCY_ID->SetAsInteger(i % 10);
    dm.TransactionCURRENCY_RATE->SetAsFloat(0);
    dm.TransactionFOWNCURRENCY->SetAsBoolean(false);
    dm.TransactionFADD->SetAsBoolean(i % 2);
    dm.TransactionFMIRROR->SetAsBoolean(false);
    dm.TransactionFREMIND->SetAsBoolean(false);
    dm.TransactionDATE->SetAsDateTime(37000 + i % 1000 + 0.5);
    dm.TransactionREMINDTYPE_ID->SetAsInteger(i % 5);
    dm.TransactionNOTES->SetAsString(bench::transactionNotes(i));
    dm.TransactionBALANCETYPE_ID->SetAsInteger(i % 5);
    dm.TransactionCATEGORY1_ID->SetAsInteger(i % 100);
    dm.TransactionCATEGORY2_ID->SetAsInteger(i % 100);
    dm.TransactionCATEGORY3_ID->SetAsInteger(i % 100);
    dm.TransactionCATEGORY4_ID->SetAsInteger(i % 100);
    dm.TransactionFRECEIPT->SetAsBoolean(false);
    dm.TransactionFBILLABLE->SetAsBoolean(true);
    dm.TransactionFCLEARED->SetAsBoolean(true);
    t.Post();
  }
  batch.finish();
}

}  // namespace

int main() {
  std::string pattern = (fs::temp_directory_path() / "quillet-bench-XXXXXX").string();
  const fs::path dir = mkdtemp(pattern.data());
  const std::string viewStore = (dir / "view.mdb").string();
  const std::string bareStore = (dir / "bare.mdb").string();
  HeadlessStoreUi ui;

  // Appending: both stores hold the same reference rows and start with an empty transaction table.
  auto dm = std::make_unique<TDM>(ui, viewStore, dir.string());
  dm->DataModuleCreate();
  bench::fillReferenceRows(dm->Database->handle());
  const bench::Timing viewAppend = bench::timeRuns(
      kRuns, [&] { dm->Database->EmptyTable("Transaction"), dm->Transaction->Refresh(); }, [&] { fillThroughView(*dm); });

  TKADaoDatabase bare;
  bare.Database = bareStore;
  bare.SetActive(true);
  bench::fillReferenceRows(bare.handle());
  const bench::Timing bareAppend = bench::timeRuns(
      kRuns, [&] { bare.EmptyTable("Transaction"); }, [&] { bench::fillTransactionsBare(bare.handle(), kRows); });

  // Re-reading the filtered view and every field of every row, lookups included.
  dm->Transaction->SetFilter(kFilter);
  dm->Transaction->SetFiltered(true);
  double checksum = 0;
  const auto& fields = dm->Transaction->Fields();
  const bench::Timing viewRead = bench::timeRuns(kRuns, [&] {
    checksum = 0;
    dm->Transaction->SetFilter(kFilter);
    for (dm->Transaction->First(); !dm->Transaction->Eof(); dm->Transaction->Next())
      // Each field as its reader would take it: numbers as numbers, texts as strings.
      for (const auto& f : fields) {
        switch (f->DataType()) {
          case FieldType::Text:
          case FieldType::Memo:
            checksum += static_cast<double>(f->AsString().size());
            break;
          case FieldType::Integer:
            checksum += f->AsInteger();
            break;
          case FieldType::Boolean:
            checksum += f->AsBoolean();
            break;
          default:
            checksum += f->AsFloat();
            break;
        }
      }
  });
  const int viewRows = dm->Transaction->RecordCount();

  double bareSum = 0;
  int bareRows = 0;
  const bench::Timing bareRead = bench::timeRuns(kRuns, [&] {
    bareRows = readAll(bare.handle(), std::string(kJoinedRead) + kFilter, kJoinedColumns, bareSum);
  });
  // For scale only: the same rows without the lookups.
  double plainSum = 0;
  const bench::Timing plainRead = bench::timeRuns(kRuns, [&] {
    readAll(bare.handle(), std::string("SELECT * FROM [Transaction] WHERE ") + kFilter, kTransactionColumns, plainSum);
  });

  std::printf("rows: view %d, bare %d (checksums %.0f / %.0f)\n", viewRows, bareRows, checksum, bareSum);
  std::printf("append %d rows (%d runs):\n", kRows, kRuns);
  print("through the view in batch mode", viewAppend);
  print("bare prepared inserts", bareAppend);
  std::printf("  ratio (medians) %.2f (goal <= 1.30)\n", viewAppend.median / bareAppend.median);
  std::printf("re-read the filtered view, every field and its 9 lookups (%d runs):\n", kRuns);
  print("through the view", viewRead);
  print("bare SELECT joined to the 9 looked-up tables", bareRead);
  std::printf("  ratio (medians) %.2f (goal <= 2.00)\n", viewRead.median / bareRead.median);
  print("for scale: bare SELECT of the same rows without the lookups", plainRead);
  dm.reset();
  bare.SetActive(false);
  fs::remove_all(dir);
  return viewRows == bareRows && checksum == bareSum ? 0 : 1;
}
