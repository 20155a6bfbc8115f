/*
 * Tests the store connection TKADaoDatabase over SQLite together with its table views. Opening
 * creates a missing store with every schema table and owner-only permissions, prefers a store
 * beside the program, and refuses a file that is not a database or one already held open, leaving
 * it unchanged. Views close with their connection and pass engine errors on as StoreError.
 * Per-table stamps are checked against a run of writes. Compaction is checked to replace the file
 * in place and, when it fails, to leave the original and the folder as they were.
 */
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>

#include <filesystem>
#include <functional>

#include "store/database.h"
#include "store/schema.h"
#include "store/table.h"
#include "tests/support/store_file.h"
#include "temp_dir.h"

using namespace quillet;
namespace fs = std::filesystem;

namespace {

// Reads the table names straight from the file through the raw SQLite API, opened read-only, so
// the check sees what is on disk and not what the connection reports. ORDER BY keeps the order
// stable. Return codes are not checked, so a file that cannot be read shows up in the caller as a
// wrong count.
std::vector<std::string> tablesIn(const std::string& path) {
  sqlite3* db = nullptr;
  sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
  std::vector<std::string> names;
  sqlite3_stmt* st = nullptr;
  sqlite3_prepare_v2(db, "SELECT name FROM sqlite_master WHERE type='table' ORDER BY name", -1, &st, nullptr);
  while (sqlite3_step(st) == SQLITE_ROW) names.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
  sqlite3_finalize(st);
  sqlite3_close(db);
  return names;
}

}  // namespace

TEST(Database, CreatesAPrivateStoreWithEveryTableWhenNoneExists) {
  TempDir dir;
  TKADaoDatabase db;
  // The data/sub folders do not exist yet; the later stat on this path shows that opening creates
  // them.
  db.Database = dir / "data/sub/Quillet.mdb";
  db.ProgramFolder = dir / "program";
  db.SetActive(true);
  // Closing first releases the connection's hold on the file, so the raw read-only open in
  // tablesIn can read it.
  db.SetActive(false);
  auto names = tablesIn(db.Database);
  EXPECT_EQ(names.size(), StoreSchema().size());
  for (const auto& t : StoreSchema()) EXPECT_NE(std::find(names.begin(), names.end(), t.name), names.end()) << t.name;
  struct stat st {};
  ASSERT_EQ(stat(db.Database.c_str(), &st), 0);
  // Masking with 0777 drops the file-type bits, leaving only the permissions: read and write for
  // the owner alone.
  EXPECT_EQ(st.st_mode & 0777, 0600u);
}

TEST(Database, SmartOpenUsesTheFileBesideTheProgram) {
  TempDir dir;
  fs::create_directories(fs::path(dir.path()) / "program");
  {
    TKADaoDatabase seed;
    seed.Database = dir / "program/Quillet.mdb";
    seed.SetActive(true);
    // The seed row proves, through the count of 1 below, that the existing file beside the program
    // was opened rather than a new empty store. The seed closes at the end of this scope so the
    // second connection can open the file.
    seed.exec("INSERT INTO [Category1] VALUES (7, 'Food');");
  }
  TKADaoDatabase db;
  db.Database = dir / "configured/Quillet.mdb";
  db.ProgramFolder = dir / "program";
  db.SetActive(true);
  // Opening rewrites Database to the path it chose, and the configured path is never created.
  EXPECT_EQ(db.Database, dir / "program/Quillet.mdb");
  EXPECT_FALSE(fs::exists(dir / "configured/Quillet.mdb"));
  TKADaoTable view(db, "Category1", "Category1", TableSchema("Category1").columns);
  view.Open();
  EXPECT_EQ(view.RecordCount(), 1);
}

TEST(Database, AFileThatIsNotADatabaseIsRefusedAndLeftUnchanged) {
  TempDir dir;
  const std::string path = dir / "Quillet.mdb";
  const std::string garbage = "this is a spreadsheet, not a store\n" + std::string(5000, 'x');
  writeFile(path, garbage);
  TKADaoDatabase db;
  db.Database = path;
  EXPECT_EQ(openError(db), "file is not a database");
  EXPECT_FALSE(db.Active());
  EXPECT_EQ(readFile(path), garbage);
  EXPECT_THROW(TKADaoDatabase::CompactAccessDatabase(path, ""), StoreError);
  EXPECT_EQ(readFile(path), garbage);
  // Exactly one entry is left, so neither the refused open nor the failed compaction left a
  // temporary or journal file behind.
  EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 1);
}

TEST(Database, ASecondOpenIsRefusedAndTheFirstGoesOn) {
  TempDir dir;
  TKADaoDatabase first;
  first.Database = dir / "Quillet.mdb";
  first.SetActive(true);
  TKADaoDatabase second;
  second.Database = first.Database;
  // The refusal names the store in use by its path.
  EXPECT_EQ(openError(second), "database is locked: another program is using the store " + first.Database);
  EXPECT_FALSE(second.Active());
  // After the refusal, the first connection can still write a row and read it back.
  TKADaoTable view(first, "Currency", "Currency", TableSchema("Currency").columns);
  view.Open();
  view.Insert();
  view.FieldByName("NAME").SetAsString("EUR");
  view.Post();
  view.Refresh();
  EXPECT_EQ(view.RecordCount(), 1);
}

TEST(Database, AMissingTableReachesTheCallerWithTheEngineText) {
  TempDir dir;
  TKADaoDatabase db;
  db.Database = dir / "Quillet.mdb";
  db.SetActive(true);
  db.exec("DROP TABLE [RemindType];");
  // EmptyTable reports false for a table that no longer exists and true for one that exists, even
  // when it is already empty.
  EXPECT_FALSE(db.EmptyTable("RemindType"));
  EXPECT_TRUE(db.EmptyTable("BalanceType"));
  TKADaoTable view(db, "RemindType", "RemindType", TableSchema("RemindType").columns);
  try {
    view.Open();
    ADD_FAILURE();
  } catch (const StoreError& e) {
    // The engine's own message reaches the caller unchanged.
    EXPECT_STREQ(e.what(), "no such table: RemindType");
  }
  EXPECT_FALSE(view.Active());
}

TEST(Database, ClosingTheConnectionClosesItsViews) {
  TempDir dir;
  TKADaoDatabase db;
  db.Database = dir / "Quillet.mdb";
  db.SetActive(true);
  TKADaoTable view(db, "Account", "Account", TableSchema("Account").columns);
  view.Open();
  db.SetActive(false);
  EXPECT_FALSE(view.Active());
}

// A stamp changes with every write to its table, however it was written, and with nothing else
// but a write the engine names no table for, another program's commit, and a new opening.
TEST(Database, StampsChangeWithEveryWriteToTheirTable) {
  TempDir dir;
  TKADaoDatabase db;
  db.Database = dir / "Quillet.mdb";
  // A connection holds the file exclusively by default. Turning that off lets the raw connection
  // in the commit step open the file and write to it.
  db.Exclusive = false;  // a second program writes below
  db.SetActive(true);
  // Category3 gets a row, so that emptying it later is a real write.
  db.exec("INSERT INTO Category1 VALUES (1, 'Food'), (2, 'Rent'); INSERT INTO Category3 VALUES (1, 'a');");
  const struct {
    const char* what;
    std::function<void()> write;
    bool category1Changes, category2Changes;
  } steps[] = {
      {"nothing written", [] {}, false, false},
      {"a row read", [&] { db.exec("SELECT * FROM Category1;"); }, false, false},
      {"another table written", [&] { db.exec("INSERT INTO Category2 VALUES (1, 'x');"); }, false, true},
      {"a row updated", [&] { db.exec("UPDATE Category1 SET NAME = 'Meals' WHERE ID = 1;"); }, true, false},
      {"a row deleted", [&] { db.exec("DELETE FROM Category1 WHERE ID = 2;"); }, true, false},
      {"a write rolled back",
       [&] {
         // A write that is rolled back still changes its table's stamp; the expected value for
         // this step is true.
         db.BeginTransaction();
         db.exec("INSERT INTO Category1 VALUES (3, 'Fuel');");
         db.RollbackTransaction();
       },
       true, false},
      // The engine names no table for it: every stamp changes.
      {"a table emptied in one step", [&] { EXPECT_TRUE(db.EmptyTable("Category3")); }, true, true},
      {"another program's commit",
       [&] {
         sqlite3* other = nullptr;
         ASSERT_EQ(sqlite3_open(db.Database.c_str(), &other), SQLITE_OK);
         EXPECT_EQ(sqlite3_exec(other, "INSERT INTO Category4 VALUES (1, 'b');", nullptr, nullptr, nullptr), SQLITE_OK);
         sqlite3_close(other);
       },
       true, true},
      {"opened again",
       [&] {
         db.SetActive(false);
         db.SetActive(true);
       },
       true, true},
  };
  for (const auto& step : steps) {
    SCOPED_TRACE(step.what);
    // Each step is judged only by equality with the stamps taken just before it; no order between
    // stamp values is assumed.
    const auto one = db.Stamp("Category1"), two = db.Stamp("Category2");
    step.write();
    EXPECT_EQ(!(db.Stamp("Category1") == one), step.category1Changes);
    EXPECT_EQ(!(db.Stamp("Category2") == two), step.category2Changes);
  }
}

TEST(Database, CompactionReplacesTheFileInPlaceThroughAnMdbTempFile) {
  TempDir dir;
  const std::string path = dir / "Quillet.mdb";
  // Dropping the 200000-byte junk table leaves free pages that compaction must remove. The
  // Category2 row checks that real data survives the compaction.
  fixture::makeStoreFile(path,
                "CREATE TABLE junk(x); INSERT INTO junk VALUES (randomblob(200000)); DROP TABLE junk;"
                "INSERT INTO [Category2] VALUES (7, 'Food');");
  const auto before = fs::file_size(path);
  TKADaoDatabase::CompactAccessDatabase(path, "");
  EXPECT_LT(fs::file_size(path), before);
  std::vector<std::string> left;
  for (const auto& e : fs::directory_iterator(dir.path())) left.push_back(e.path().filename().string());
  // Only the store is left, so the temporary file did not remain beside it.
  EXPECT_EQ(left, std::vector<std::string>{"Quillet.mdb"});
  struct stat st {};
  ASSERT_EQ(stat(path.c_str(), &st), 0);
  // The replacement file keeps the owner-only permissions.
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  TKADaoDatabase db;
  db.Database = path;
  db.SetActive(true);
  TKADaoTable view(db, "Category2", "Category2", TableSchema("Category2").columns);
  view.Open();
  ASSERT_EQ(view.RecordCount(), 1);
  EXPECT_EQ(view.FieldByName("NAME").AsString(), "Food");
}

TEST(Database, FailedCompactionKeepsTheOriginalUsable) {
  TempDir dir;
  const std::string path = dir / "Quillet.mdb";
  TKADaoDatabase holder;
  holder.Database = path;
  holder.SetActive(true);
  holder.exec("INSERT INTO [Category2] VALUES (7, 'Food');");
  // The store is still held open exclusively: the copy cannot be read.
  const std::string bytes = readFile(path);
  // The holder still has the store open exclusively, so compaction cannot read the file and
  // throws.
  EXPECT_THROW(TKADaoDatabase::CompactAccessDatabase(path, ""), StoreError);
  EXPECT_EQ(readFile(path), bytes);
  for (const auto& e : fs::directory_iterator(dir.path()))
    EXPECT_NE(e.path().filename().string().rfind("mdb", 0), 0u) << "temporary file left: " << e.path();
  TKADaoTable view(holder, "Category2", "Category2", TableSchema("Category2").columns);
  view.Open();
  EXPECT_EQ(view.RecordCount(), 1);
}
