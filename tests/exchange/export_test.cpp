/*
 * Tests the export of the store's ten tables to handheld database files. Each scratch store is
 * filled by importing fixture data through the same exchange code. The tests check the value
 * `exportToFolder` returns, which they expect to equal the number of tables that failed, and the
 * order of events `RecordingUi` records. They also check the files written and that every table
 * leaves batch mode with its filter as before. An automatic export goes through pdb's install
 * handler, a process-wide hook that the tests set and must clear again.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "exchange/transfer.h"
#include "pdb/container.h"
#include "store/schema.h"
#include "tests/exchange/recording_ui.h"
#include "tests/support/handheld_fixture.h"
#include "tests/support/temp_store.h"

namespace quillet::exchange {
namespace {

using namespace testing;
namespace fs = std::filesystem;

// The last status of a manual export (no user given) and of an automatic one (a user given).
const char* const kManualEnd = "Data exporting to handheld is finished";
const char* const kAutomaticEnd = "Data exporting is finished, syncronize now to update handhelds data";

// `data` starts as `richData()`, and tests may change it before `importData` writes it out.
class ExportTest : public ::testing::Test {
 protected:
  fixture::TempStore store;
  RecordingUi ui;
  fixture::HandheldData data = richData();

  // The import reports to a separate UI, so `ui` holds only the export's events.
  void importData() {
    const std::string dir = store.dir.makeDir("handheld");
    fixture::writeHandheldFolder(dir, data);
    RecordingUi quiet;
    ASSERT_EQ(importFromFolder(store.dm(), dir, quiet), 0);
  }
  // Builds a table's path the same way the export names its files, through `kTables`.
  std::string fileIn(const std::string& folder, int table) const {
    return (fs::path(folder) / fixture::handheldFileName(kTables[table])).string();
  }
};

// Clears the install hand-off again whatever the test did.
struct InstallHandlerReset {
  // The destructor also runs when an ASSERT leaves the test early, so the global hook never
  // reaches later tests.
  ~InstallHandlerReset() { pdb::setInstallHandler(nullptr); }
};

TEST_F(ExportTest, ManualExportWritesTenDatabasesOfTypeDataAndCreatorIDql) {
  importData();
  const std::string out = store.dir.makeDir("out");

  EXPECT_EQ(exportToFolder(store.dm(), out, std::nullopt, ui), 0);

  std::vector<std::string> expected = kExportStatus;
  expected.push_back(kManualEnd);
  EXPECT_EQ(ui.texts(Kind::Status), expected);
  EXPECT_EQ(ui.count(Kind::Error), 0);
  EXPECT_EQ(ui.count(Kind::Warning), 0);
  EXPECT_EQ(ui.count(Kind::Beep), 1);
  EXPECT_EQ(ui.events.back().kind, Kind::Beep);
  // The after-export hook runs before the final status.
  EXPECT_LT(ui.indexOf(Kind::AfterExport), ui.indexOf(Kind::Status, kManualEnd));

  for (int i = 0; i < 10; ++i) {
    const fixture::ParsedPdb file = fixture::parsePdbFile(fileIn(out, i));
    EXPECT_EQ(file.name, std::string("QL_") + kTables[i]);
    EXPECT_EQ(file.type, "DATA");
    EXPECT_EQ(file.creator, "IDql");
    EXPECT_EQ(file.attributes, 0);
    EXPECT_EQ(file.recordCount, fixture::tableRecords(data, kTables[i]).size()) << kTables[i];
  }
  // Nothing but the ten files: no temporary names left behind.
  EXPECT_EQ(std::distance(fs::directory_iterator(out), fs::directory_iterator()), 10);
  // The export changes nothing in the tables.
  for (int i = 0; i < 10; ++i) {
    EXPECT_EQ(store.dm().DataView(i).RecordCount(), static_cast<int>(fixture::tableRecords(data, kTables[i]).size()));
    // Export puts tables into batch mode, and each must have left it.
    EXPECT_FALSE(store.dm().DataView(i).BatchMode());
  }
}

TEST_F(ExportTest, ImportThenExportGivesBackTheSameRecordBytes) {
  importData();
  const std::string out = store.dir.makeDir("out");
  ASSERT_EQ(exportToFolder(store.dm(), out, std::nullopt, ui), 0);

  // `asExported` gives the bytes the export should write; the two ASSERT_NE checks make sure that
  // comparison is not trivially equal to the input.
  const fixture::HandheldData expected = asExported(data);
  // The data carries every change the export makes on purpose, so the comparison sees them.
  ASSERT_NE(fixture::tableRecords(data, "Transaction"), fixture::tableRecords(expected, "Transaction"));
  ASSERT_NE(fixture::tableRecords(data, "Account"), fixture::tableRecords(expected, "Account"));
  for (int i = 0; i < 10; ++i) {
    const fixture::ParsedPdb file = fixture::parsePdbFile(fileIn(out, i));
    const std::vector<fixture::Bytes> want = fixture::tableRecords(expected, kTables[i]);
    ASSERT_EQ(file.records.size(), want.size()) << kTables[i];
    for (std::size_t r = 0; r < want.size(); ++r) {
      EXPECT_EQ(fixture::hex(file.records[r].data), fixture::hex(want[r])) << kTables[i] << " record " << r;
    }
  }
}

TEST_F(ExportTest, MissingFolderGivesTenErrorsInOrderThenTheManualEndStatus) {
  importData();
  const std::string missing = store.dir.file("no/such/folder");

  EXPECT_EQ(exportToFolder(store.dm(), missing, std::nullopt, ui), 10);

  // Each error says why, and follows its own step's status.
  std::vector<std::string> withReason;
  for (const std::string& e : kExportError)
    withReason.push_back(e + "\nthe file cannot be created in this folder: no such file");
  EXPECT_EQ(ui.texts(Kind::Error), withReason);
  for (int i = 0; i < 10; ++i) {
    // Each error comes right after its own step's status.
    EXPECT_EQ(ui.indexOf(Kind::Status, kExportStatus[i]) + 1, ui.indexOf(Kind::Error, withReason[i]));
  }
  EXPECT_EQ(ui.texts(Kind::Status).back(), kManualEnd);
  EXPECT_EQ(ui.events.back().kind, Kind::Beep);
  // The export does not create a missing folder.
  EXPECT_FALSE(fs::exists(missing));
  for (int i = 0; i < 10; ++i) EXPECT_FALSE(store.dm().DataView(i).BatchMode()) << kTables[i];
}

TEST_F(ExportTest, EmptyTablesAreWrittenAsDatabasesWithoutRecords) {
  const std::string out = store.dir.makeDir("out");
  EXPECT_EQ(exportToFolder(store.dm(), out, std::nullopt, ui), 0);
  for (int i = 0; i < 10; ++i) {
    // Every empty table still gets a file of the same fixed size with a record count of 0.
    EXPECT_EQ(fs::file_size(fileIn(out, i)), 80u) << kTables[i];
    EXPECT_EQ(fixture::parsePdbFile(fileIn(out, i)).recordCount, 0);
  }
}

TEST_F(ExportTest, TheTransactionFilterDoesNotLimitTheExport) {
  importData();
  TKADaoTable& transactions = *store.dm().Transaction;
  // The filter leaves one row visible, yet the export must write every transaction.
  transactions.SetFilter("[AMOUNT] > 100");
  transactions.SetFiltered(true);
  ASSERT_EQ(transactions.RecordCount(), 1);
  const std::string out = store.dir.makeDir("out");

  EXPECT_EQ(exportToFolder(store.dm(), out, std::nullopt, ui), 0);

  EXPECT_EQ(fixture::parsePdbFile(fileIn(out, 9)).records.size(), data.transactions.size());
  // Afterwards the view shows the filtered rows again.
  EXPECT_FALSE(transactions.BatchMode());
  EXPECT_TRUE(transactions.Filtered());
  EXPECT_EQ(transactions.RecordCount(), 1);
}

TEST_F(ExportTest, NotesBeyondTheHandheldLimitAreShortenedWithAWarning) {
  // Both notes go past the 4095 bytes that the checks below expect in the written records.
  data.accounts[1].notes = std::string(4100, 'a');
  data.transactions[2].notes = std::string(3000, 'b') + std::string(2000, 'c');
  importData();
  const std::string out = store.dir.makeDir("out");

  EXPECT_EQ(exportToFolder(store.dm(), out, std::nullopt, ui), 0);

  EXPECT_EQ(ui.count(Kind::Error), 0);
  // Each warning is told within its table's step.
  auto warningsBetween = [&](const std::string& from, const std::string& to) {
    int n = 0;
    for (int k = ui.indexOf(Kind::Status, from) + 1; k < ui.indexOf(Kind::Status, to); ++k) {
      if (ui.events[k].kind == Kind::Warning) ++n;
    }
    return n;
  };
  EXPECT_GE(warningsBetween("Exporting accounts...", "Exporting transactions..."), 1);
  EXPECT_GE(warningsBetween("Exporting transactions...", kManualEnd), 1);
  EXPECT_EQ(warningsBetween("Exporting category 1...", "Exporting accounts..."), 0);
  for (const std::string& w : ui.texts(Kind::Warning)) EXPECT_FALSE(w.empty());

  const fixture::ParsedPdb accounts = fixture::parsePdbFile(fileIn(out, 8));
  EXPECT_EQ(accounts.records[1].data.size(), 16u + data.accounts[1].name.size() + 4095u);
  const fixture::ParsedPdb transactions = fixture::parsePdbFile(fileIn(out, 9));
  const fixture::Bytes& record = transactions.records[2].data;
  ASSERT_EQ(record.size(), 74u + 4095u);
  // The notes run from byte 73 up to the record's final byte, and the test expects the first 4095
  // of them: 3000 'b' then 1095 'c'.
  const std::string notes(record.begin() + 73, record.end() - 1);
  EXPECT_EQ(notes, data.transactions[2].notes.substr(0, 4095));
  // The rows themselves keep their whole notes.
  store.dm().Transaction->SetRecNo(2);
  // The stored row keeps all 3000 + 2000 characters.
  EXPECT_EQ(store.dm().TransactionNOTES->AsString().size(), 5000u);
}

TEST_F(ExportTest, ARowThatCannotBeWrittenIsReportedAndTheOtherTablesFollow) {
  importData();
  const std::string out = store.dir.makeDir("out");
  // A store damaged from outside: text where the account's identifier belongs.
  store.dm().Database->exec("UPDATE [Account] SET [ID] = 'eleven' WHERE [ID] = 11");
  store.dm().Account->Refresh();

  // One failed table.
  EXPECT_EQ(exportToFolder(store.dm(), out, std::nullopt, ui), 1);

  const auto errors = ui.texts(Kind::Error);
  ASSERT_EQ(errors.size(), 1u);
  const std::string head = "Can't export accounts\n";
  ASSERT_EQ(errors[0].substr(0, head.size()), head) << errors[0];
  EXPECT_GT(errors[0].size(), head.size());
  EXPECT_EQ(ui.indexOf(Kind::Status, "Exporting accounts...") + 1, ui.indexOf(Kind::Error));
  EXPECT_EQ(ui.texts(Kind::Status).back(), kManualEnd);
  // No half-written file, and the tables after it were still written.
  EXPECT_FALSE(fs::exists(fileIn(out, 8)));
  EXPECT_EQ(fixture::parsePdbFile(fileIn(out, 9)).records.size(), data.transactions.size());
  EXPECT_EQ(std::distance(fs::directory_iterator(out), fs::directory_iterator()), 9);
  for (int i = 0; i < 10; ++i) EXPECT_FALSE(store.dm().DataView(i).BatchMode()) << kTables[i];
  EXPECT_TRUE(store.dm().Transaction->Filtered());
}

TEST_F(ExportTest, AutomaticExportHandsEveryFileToTheInstallServiceAndDeletesIt) {
  importData();
  const std::string temp = store.dir.makeDir("Temp");
  struct HandOff {
    std::string user, path;
    std::size_t records;
  };
  std::vector<HandOff> handOffs;
  InstallHandlerReset reset;
  // The handler parses the file while it is being handed over, which proves the file is already
  // complete then.
  pdb::setInstallHandler([&](const std::string& user, const std::string& path) {
    // The file is complete when it is handed over.
    handOffs.push_back({user, path, fixture::parsePdbFile(path).records.size()});
  });

  EXPECT_EQ(exportToFolder(store.dm(), temp, std::string("Jane Doe"), ui), 0);

  // One hand-off per table, in table order.
  ASSERT_EQ(handOffs.size(), 10u);
  for (int i = 0; i < 10; ++i) {
    EXPECT_EQ(handOffs[i].user, "Jane Doe");
    EXPECT_EQ(handOffs[i].path, fileIn(temp, i));
    EXPECT_EQ(handOffs[i].records, fixture::tableRecords(data, kTables[i]).size());
    // Each file is removed after its hand-off, so the temporary folder ends empty.
    EXPECT_FALSE(fs::exists(handOffs[i].path));
  }
  EXPECT_TRUE(fs::is_empty(temp));
  EXPECT_EQ(ui.texts(Kind::Status).back(), kAutomaticEnd);
  EXPECT_EQ(ui.events.back().kind, Kind::Beep);
}

TEST_F(ExportTest, FolderWithAndWithoutTrailingSeparatorGivesTheSamePaths) {
  const std::string out = store.dir.makeDir("out");
  std::vector<std::string> paths;
  InstallHandlerReset reset;
  pdb::setInstallHandler([&](const std::string&, const std::string& path) { paths.push_back(path); });
  // Both spellings of the folder give 10 hand-offs each, and the second run's paths equal the
  // first's.
  for (const std::string& given : {out, out + "/"}) {
    RecordingUi run;
    EXPECT_EQ(exportToFolder(store.dm(), given, std::string("u"), run), 0) << given;
  }
  ASSERT_EQ(paths.size(), 20u);
  for (int i = 0; i < 10; ++i) {
    EXPECT_EQ(paths[i], fileIn(out, i));
    EXPECT_EQ(paths[i + 10], paths[i]);
  }
}

// Fault: without an install service the files were deleted and the export reported success.
TEST_F(ExportTest, WithoutAnInstallServiceEveryStepFailsAndTheFilesStay) {
  importData();
  const std::string temp = store.dir.makeDir("Temp");
  // Clears the global hook, so no install service is present.
  pdb::setInstallHandler(nullptr);

  EXPECT_EQ(exportToFolder(store.dm(), temp, std::string("Jane Doe"), ui), 10);

  const std::vector<std::string> errors = ui.texts(Kind::Error);
  ASSERT_EQ(errors.size(), 10u);
  for (int i = 0; i < 10; ++i) {
    EXPECT_EQ(errors[i].substr(0, errors[i].find('\n')), kExportError[i]);
    EXPECT_NE(errors[i].find("no install service"), std::string::npos) << errors[i];
    // With no service the files stay in place, complete.
    EXPECT_EQ(fixture::parsePdbFile(fileIn(temp, i)).records.size(), fixture::tableRecords(data, kTables[i]).size());
  }
}

}  // namespace
}  // namespace quillet::exchange
