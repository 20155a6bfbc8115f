// The previous copy: kept by an import's replacement and by a clear, swapped back by a
// restore, and whole after a kill at every step of the swap.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fcntl.h>
#include <csignal>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <functional>
#include <memory>

#include "store/datamodule.h"
#include "store/previous.h"
#include "temp_dir.h"

using namespace quillet;
namespace fs = std::filesystem;

namespace {

// What a file holds, read as a second program would: integrity and the transactions' IDs.
struct Contents {
  std::string integrity;
  std::string ids;  // "1,2,3"
  bool operator==(const Contents&) const = default;
};

// Any file that cannot be opened read-only compares as "cannot open", so a broken file never
// equals kOld or kNew.
Contents contentsOf(const std::string& path) {
  Contents c;
  sqlite3* db = nullptr;
  if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
    // The library may hand out a handle even when the open fails, so it is closed on this path
    // too.
    sqlite3_close(db);
    return {"cannot open", ""};
  }
  // Runs one query and concatenates its first column, with commas when join is set. A query that
  // cannot be prepared, such as one on a file without a Transaction table, gives "error".
  auto column = [&](const char* sql, bool join) {
    std::string out;
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db, sql, -1, &st, nullptr) != SQLITE_OK) return std::string("error");
    while (sqlite3_step(st) == SQLITE_ROW) {
      if (join && !out.empty()) out += ",";
      out += reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
    }
    sqlite3_finalize(st);
    return out;
  };
  c.integrity = column("PRAGMA integrity_check;", false);
  c.ids = column("SELECT ID FROM [Transaction] ORDER BY ID;", true);
  sqlite3_close(db);
  return c;
}

unsigned modeOf(const std::string& path) {
  struct stat st {};
  // lstat reports a symbolic link itself rather than its target. The 07777 mask keeps the special
  // bits as well, so they would also fail a 0600 check.
  return ::lstat(path.c_str(), &st) == 0 ? st.st_mode & 07777 : 0;
}

bool exists(const std::string& path) {
  struct stat st {};
  // lstat makes a dangling link count as existing.
  return ::lstat(path.c_str(), &st) == 0;
}

class PreviousCopyTest : public ::testing::Test {
 protected:
  // Each test starts with a newly created, open store in its own temporary folder.
  void SetUp() override {
    store = dir / "Quillet.mdb";
    previous = store + ".previous";
    restoring = store + ".restoring";
    open();
  }
  // OnSwapStep is static, so it is cleared here and a later test cannot run an earlier test's
  // hook.
  void TearDown() override { TKADaoDatabase::OnSwapStep = nullptr; }
  void open() {
    dm = std::make_unique<TDM>(ui, store, std::string());
    dm->DataModuleCreate();
  }
  void close() {
    dm->DataModuleDestroy();
    dm.reset();
  }
  void addTransactions(std::initializer_list<int> ids) {
    for (int id : ids) {
      dm->Transaction->Insert();
      dm->TransactionID->SetAsInteger(id);
      dm->Transaction->Post();
    }
  }
  // The store holds 1,2,3 and its previous copy 7,8: a clear of 7,8, then new rows.
  void storeAndCopy() {
    // The clear keeps 7,8 as the previous copy, and the new rows then go into the emptied store.
    addTransactions({7, 8});
    dm->EmptyAllTables();
    addTransactions({1, 2, 3});
  }
  std::string storeIds() const { return contentsOf(store).ids; }

  TempDir dir;
  HeadlessStoreUi ui;
  std::unique_ptr<TDM> dm;
  std::string store, previous, restoring;
};

// The two states of the pair: the cleared rows and the rows added after the clear.
const Contents kOld{"ok", "7,8"};
const Contents kNew{"ok", "1,2,3"};

}  // namespace

TEST_F(PreviousCopyTest, AClearKeepsTheStoreAsItWasAsAPrivateCopy) {
  ::umask(022);
  addTransactions({7, 8});
  EXPECT_FALSE(HasPreviousCopy(store));
  dm->EmptyAllTables();
  EXPECT_EQ(dm->Transaction->RecordCount(), 0);
  ASSERT_TRUE(dm->KeptCopy);
  // The kept path is expected with its folder resolved through any symbolic links.
  EXPECT_EQ(dm->KeptCopy->path, fs::canonical(dir.path()).string() + "/Quillet.mdb.previous");
  EXPECT_EQ(dm->KeptCopy->transactions, 2);
  EXPECT_EQ(modeOf(previous), 0600u);
  EXPECT_EQ(contentsOf(previous), kOld);
  const PreviousCopyInfo info = ReadPreviousCopy(store);
  EXPECT_EQ(info.transactions, 2);
  // The copy's recorded time must be within a minute of now.
  EXPECT_LE(std::abs(std::difftime(std::time(nullptr), info.made)), 60.0);
  // Nothing else is left beside the store.
  close();
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(dir.path())) names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"Quillet.mdb", "Quillet.mdb.previous"}));
}

TEST_F(PreviousCopyTest, AReplacementKeepsTheCopyAtItsCommitAndDropsItOnARollback) {
  addTransactions({7, 8});
  // A replacement that is rolled back keeps neither its copy nor any temporary file.
  dm->BeginReplaceAll();
  addTransactions({5});
  dm->RollbackReplaceAll();
  EXPECT_FALSE(exists(previous));
  EXPECT_FALSE(dm->KeptCopy);
  // One that commits keeps the store as it was before it began.
  dm->BeginReplaceAll();
  addTransactions({1, 2, 3});
  dm->CommitReplaceAll();
  ASSERT_TRUE(dm->KeptCopy);
  EXPECT_EQ(dm->KeptCopy->transactions, 2);
  close();
  EXPECT_EQ(contentsOf(previous), kOld);
  EXPECT_EQ(contentsOf(store), kNew);
  // Files starting with "mdb" are the temporary copies, and none may remain.
  int temporaries = 0;
  for (const auto& e : fs::directory_iterator(dir.path()))
    if (e.path().filename().string().rfind("mdb", 0) == 0) ++temporaries;
  EXPECT_EQ(temporaries, 0);
}

TEST_F(PreviousCopyTest, ACopyThatCannotBeMadeStopsTheClearAndTheReplacementBeforeAnythingIsEmptied) {
  addTransactions({7, 8});
  close();
  // On a full disk (files may not grow past one page) neither begins.
  auto attempt = [&] {
    HeadlessStoreUi childUi;
    TDM child(childUi, store, std::string());
    child.DataModuleCreate();
    ::signal(SIGXFSZ, SIG_IGN);
    // 4096 bytes is one page.
    const rlimit limit{4096, 4096};
    ::setrlimit(RLIMIT_FSIZE, &limit);
    int refused = 0;
    for (int round = 0; round < 2; ++round) {
      try {
        if (round == 0) child.EmptyAllTables();
        else child.BeginReplaceAll();
      } catch (const StoreError& e) {
        if (std::string(e.what()).find("cannot make the previous copy") != std::string::npos) ++refused;
      }
    }
    ::_exit(refused == 2 && child.Transaction->RecordCount() == 2 && !child.KeptCopy ? 7 : 8);
  };
  EXPECT_EXIT(attempt(), ::testing::ExitedWithCode(7), "");
  EXPECT_EQ(contentsOf(store), kOld);
  EXPECT_FALSE(exists(previous));
  for (const auto& e : fs::directory_iterator(dir.path()))
    EXPECT_NE(e.path().filename().string().rfind("mdb", 0), 0u) << e.path();  // no copy left behind
}

TEST_F(PreviousCopyTest, ARestoreSwapsTheTwoAndASecondReturns) {
  storeAndCopy();
  ::chmod(store.c_str(), 0640);
  const PreviousCopyInfo restored = dm->RestorePrevious();
  EXPECT_EQ(restored.transactions, 2);
  EXPECT_FALSE(dm->KeptCopy);
  EXPECT_EQ(dm->Transaction->RecordCount(), 2);  // open again, with the copy's rows
  // After the swap, the previous copy is the store that held 1,2,3.
  EXPECT_EQ(ReadPreviousCopy(store).transactions, 3);
  // The store keeps the store's mode; the copy is private.
  EXPECT_EQ(modeOf(store), 0640u);
  EXPECT_EQ(modeOf(previous), 0600u);
  // A second restore swaps the pair back.
  dm->RestorePrevious();
  EXPECT_EQ(dm->Transaction->RecordCount(), 3);
  close();
  EXPECT_EQ(contentsOf(store), kNew);
  EXPECT_EQ(contentsOf(previous), kOld);
  EXPECT_FALSE(exists(restoring));
}

TEST_F(PreviousCopyTest, ARestoreWithoutAUsableCopyChangesNothing) {
  addTransactions({1, 2, 3});
  EXPECT_THROW(ReadPreviousCopy(store), NoPreviousCopy);
  // A store with no previous file refuses the restore and stays open with its three rows.
  EXPECT_THROW(dm->RestorePrevious(), NoPreviousCopy);
  EXPECT_TRUE(dm->Opened());
  EXPECT_EQ(dm->Transaction->RecordCount(), 3);

  struct Case {
    const char* what;
    std::function<void()> plant;
  };
  const std::string elsewhere = dir / "elsewhere.mdb";
  const Case cases[] = {
      {"not a store", [&] { writeFile(previous, std::string(4096, 'x')); }},
      {"a cut store", [&] { writeFile(previous, std::string("SQLite format 3") + '\0' + std::string(200, '\1')); }},
      {"a link to a store", [&] {
         fs::copy_file(store, elsewhere);
         fs::create_symlink(elsewhere, previous);
       }},
      {"a folder", [&] { fs::create_directory(previous); }},
  };
  // Each planted previous must be refused with StoreError. The store stays open and not busy, no
  // .restoring file remains, and the planted file is kept.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::error_code ec;
    // remove_all also clears the folder case, and the error_code overload keeps a missing file
    // from throwing on the first round.
    fs::remove_all(previous, ec);
    fs::remove(elsewhere, ec);
    c.plant();
    EXPECT_TRUE(exists(previous));
    EXPECT_THROW(dm->RestorePrevious(), StoreError);
    EXPECT_TRUE(dm->Opened());
    EXPECT_FALSE(dm->StoreBusy);
    EXPECT_EQ(dm->Transaction->RecordCount(), 3);
    EXPECT_FALSE(exists(restoring));
    EXPECT_TRUE(exists(previous));
  }
  close();
  EXPECT_EQ(contentsOf(store), kNew);
}

TEST_F(PreviousCopyTest, ACopyHeldByAnotherProgramIsRefused) {
  storeAndCopy();
  const int fd = ::open(previous.c_str(), O_RDONLY | O_CLOEXEC);
  ASSERT_GE(fd, 0);
  // An exclusive flock on the copy stands for another program holding it.
  ASSERT_EQ(::flock(fd, LOCK_EX | LOCK_NB), 0);
  try {
    dm->RestorePrevious();
    ADD_FAILURE() << "restored a copy another program holds";
  } catch (const StoreError& e) {
    EXPECT_NE(std::string(e.what()).find("database is locked"), std::string::npos) << e.what();
  }
  ::close(fd);
  EXPECT_EQ(dm->Transaction->RecordCount(), 3);
}

// A second program is refused at every step of the swap, and a kill after any step leaves
// one whole store and one whole copy: the old pair before the commit, the swapped pair after.
TEST_F(PreviousCopyTest, AKillAtEveryStepOfTheSwapLeavesTheOldPairOrTheSwappedOne) {
  storeAndCopy();
  close();
  const std::string pristineStore = dir / "pristine.mdb", pristineCopy = dir / "pristine.previous";
  // The pristine pair is copied back before each step, so every kill starts from the same store
  // and copy.
  fs::copy_file(store, pristineStore);
  fs::copy_file(previous, pristineCopy);

  for (int step = 1; step <= 3; ++step) {
    SCOPED_TRACE("killed after step " + std::to_string(step));
    fs::copy_file(pristineStore, store, fs::copy_options::overwrite_existing);
    fs::copy_file(pristineCopy, previous, fs::copy_options::overwrite_existing);
    ::chmod(previous.c_str(), 0600);

    // The hook is a lambda without captures, so it can reach the step and the store name only
    // through statics.
    static int killAt;
    static std::string* storeName;
    static bool secondRefused;
    killAt = step;
    storeName = &store;
    EXPECT_EXIT(
        {
          TKADaoDatabase::OnSwapStep = [](int n) {
            // A second program at this moment is refused.
            TKADaoDatabase other;
            other.Database = *storeName;
            other.SmartOpen = false;
            secondRefused = openError(other).find("database is locked") != std::string::npos;
            // Exit code 7 means a second open was refused at the step where the child is killed,
            // and 8 means it was let in. If the restore finished without reaching that step, the
            // child exits with 9.
            if (n == killAt) ::_exit(secondRefused ? 7 : 8);
          };
          HeadlessStoreUi childUi;
          TDM child(childUi, store, std::string());
          child.DataModuleCreate();
          child.RestorePrevious();
          ::_exit(9);
        },
        ::testing::ExitedWithCode(7), "");

    // Before any open: the store file is whole in every state.
    const Contents before = contentsOf(store);
    // Whatever step the kill hit, the store file must read as a complete old or new store.
    EXPECT_TRUE(before == kOld || before == kNew);
    // The .restoring file is left after a kill at step 1 or 2, but not after step 3.
    EXPECT_EQ(exists(restoring), step < 3);

    // A read-only open leaves every file as it is.
    {
      TKADaoDatabase reader;
      reader.Database = store;
      reader.SmartOpen = false;
      // A read-only open must not complete or undo the interrupted swap.
      reader.ReadOnly = true;
      EXPECT_EQ(openError(reader), "");
    }
    EXPECT_EQ(exists(restoring), step < 3);

    // The next open settles it.
    open();
    close();
    EXPECT_FALSE(exists(restoring));
    // A kill before step 3 is rolled back to the old pair, and a kill at step 3 keeps the swapped
    // pair.
    if (step < 3) {
      EXPECT_EQ(contentsOf(store), kNew);
      EXPECT_EQ(contentsOf(previous), kOld);
    } else {
      EXPECT_EQ(contentsOf(store), kOld);
      EXPECT_EQ(contentsOf(previous), kNew);
    }
    struct stat s {}, p {};
    ASSERT_EQ(::stat(store.c_str(), &s), 0);
    ASSERT_EQ(::stat(previous.c_str(), &p), 0);
    // Equal inodes would mean a hard link, not two separate files.
    EXPECT_NE(s.st_ino, p.st_ino);  // two files, not two names of one
    EXPECT_EQ(modeOf(previous), 0600u);
  }
}

TEST_F(PreviousCopyTest, ALeftoverOfASwapThatIsStillHeldRefusesTheOpen) {
  storeAndCopy();
  close();
  // The copy renamed to .restoring stands for a swap left half-done, and the flock stands for a
  // program still holding it.
  fs::rename(previous, restoring);
  const int fd = ::open(restoring.c_str(), O_RDONLY | O_CLOEXEC);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(::flock(fd, LOCK_EX | LOCK_NB), 0);
  TKADaoDatabase db;
  db.Database = store;
  db.SmartOpen = false;
  // While the leftover is held, opening the store must be refused and the leftover kept.
  EXPECT_NE(openError(db).find("database is locked"), std::string::npos);
  EXPECT_TRUE(exists(restoring));
  ::close(fd);
  EXPECT_EQ(openError(db), "");
  db.SetActive(false);
  EXPECT_FALSE(exists(restoring));
  // By the time the store is closed, the leftover has become the previous copy again with its old
  // rows.
  EXPECT_EQ(contentsOf(previous), kOld);
}
