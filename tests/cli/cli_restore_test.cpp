// quillet-cli restore: the previous copy that an import kept goes back, and back again.
#include <gtest/gtest.h>

#include <filesystem>

#include "store/database.h"
#include "store/datamodule.h"
#include "tests/cli/cli_fixture.h"
#include "tests/exchange/recording_ui.h"
#include "tests/support/handheld_fixture.h"
#include "tests/support/temp_store.h"

namespace quillet {
namespace {

namespace fs = std::filesystem;
using Result = testing::CliResult;

class CliRestoreTest : public testing::CliHomeTest {
 protected:
  // Each test has its own home, so both imports and both restores act on this one file.
  std::string store() const { return home.file("s.mdb"); }
  std::string folderWith(const std::string& name, std::size_t transactions) {
    // The min keeps resize from lengthening the list with default transactions when more are asked
    // for than the rich data holds.
    fixture::HandheldData d = exchange::testing::richData();
    d.transactions.resize(std::min(transactions, d.transactions.size()));
    const std::string dir = home.makeDir(name);
    fixture::writeHandheldFolder(dir, d);
    return dir;
  }
  // The transactions the store holds, read as the program reads them.
  int transactionsInStore() {
    // ReadOnly is set before DataModuleCreate opens the store, and the database is deactivated
    // before returning, so the count leaves no connection open when the next run starts.
    HeadlessStoreUi ui;
    TDM dm(ui, store(), std::string());
    dm.Database->ReadOnly = true;
    dm.DataModuleCreate();
    const int n = dm.Transaction->RecordCount();
    dm.Database->SetActive(false);
    return n;
  }
};

TEST_F(CliRestoreTest, RestoreSwapsTheStoreWithTheCopyTheImportKept) {
  const std::size_t full = exchange::testing::richData().transactions.size();
  ASSERT_GE(full, 2u);
  // The first import brings the full data into a new store; the second brings one transaction, so
  // its kept copy holds the full data.
  ASSERT_EQ(run({"import", folderWith("a", full), "--db", store()}).exit, 0);
  const Result second = run({"import", folderWith("b", 1), "--db", store()});
  ASSERT_EQ(second.exit, 0) << second.err;
  // The copy lies beside the canonical path of the store with ".previous" added.
  const std::string copy = fs::canonical(store()).string() + ".previous";
  EXPECT_NE(second.out.find("The store as it was before (" + std::to_string(full) + " transactions) is kept in " +
                            copy + "; quillet-cli restore puts it back."),
            std::string::npos)
      << second.out;
  // Masking with perms::all keeps only permission bits; the copy must be readable and writable by
  // its owner alone.
  EXPECT_EQ(fs::status(copy).permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write);
  EXPECT_EQ(transactionsInStore(), 1);

  // Restore swaps rather than copies: the full data comes back and the one-transaction data
  // becomes the kept copy, which the second restore brings back in turn.
  const Result back = run({"restore", "--db", store()});
  EXPECT_EQ(back.exit, 0) << back.err;
  EXPECT_EQ(back.err, "");
  EXPECT_EQ(back.out.rfind("The store is back as it was on ", 0), 0u) << back.out;
  EXPECT_NE(back.out.find("(" + std::to_string(full) + " transactions); the data it replaced is kept in " + copy),
            std::string::npos)
      << back.out;
  EXPECT_EQ(transactionsInStore(), static_cast<int>(full));

  const Result again = run({"restore", "--db", store()});
  EXPECT_EQ(again.exit, 0) << again.err;
  EXPECT_NE(again.out.find("(1 transactions)"), std::string::npos) << again.out;
  EXPECT_EQ(transactionsInStore(), 1);
  // After both swaps, no ".restoring" file may remain beside the store.
  EXPECT_FALSE(fs::exists(fs::canonical(store()).string() + ".restoring"));
}

TEST_F(CliRestoreTest, WithoutACopyOrWithTheStoreInUseRestoreExitsTwo) {
  const std::string fresh = home.file("fresh.mdb");  // a store that never had an import or a clear
  {
    // The store is made directly, not by an import, so it exists but has no kept copy, and restore
    // must say exactly that.
    TKADaoDatabase maker;
    maker.Database = fresh;
    maker.SetActive(true);
  }
  const Result none = run({"restore", "--db", fresh});
  EXPECT_EQ(none.exit, 2);
  EXPECT_NE(none.err.find("no previous copy of the store"), std::string::npos) << none.err;
  EXPECT_EQ(none.out, "");

  ASSERT_EQ(run({"import", folderWith("a", 3), "--db", store()}).exit, 0);
  {
    // The holder stays open while restore runs, so restore must refuse with the locked message and
    // exit 2.
    TKADaoDatabase holder;
    holder.Database = store();
    holder.SetActive(true);
    const Result busy = run({"restore", "--db", store()});
    EXPECT_EQ(busy.exit, 2);
    EXPECT_EQ(busy.err, "database is locked: another program is using the store " + store() + "\n");
  }
  // Restore on a path without a store exits 2 and must not create one.
  const Result missing = run({"restore", "--db", home.file("nothing.mdb")});
  EXPECT_EQ(missing.exit, 2);
  EXPECT_FALSE(fs::exists(home.file("nothing.mdb")));
  // "--db" without a value and a stray operand are both usage errors.
  for (const auto& args : {std::vector<std::string>{"restore", "--db"}, {"restore", "extra"}}) {
    const Result bad = run(args);
    EXPECT_EQ(bad.exit, 2);
    EXPECT_NE(bad.err.find("Usage:"), std::string::npos);
  }
}

}  // namespace
}  // namespace quillet
