#pragma once
// The quillet-cli tests' fixture: a home of their own (TMPDIR its tmp/), handheld folders and
// stores in it, and the checks the tests share.
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/cli/cli_runner.h"
#include "tests/support/handheld_fixture.h"
#include "tests/support/temp_store.h"

namespace quillet::testing {

// A refusal of the arguments: exit status 2, nothing on standard output, `says` in the error
// output.
inline ::testing::AssertionResult IsUsageError(const CliResult& r, const std::string& says) {
  if (r.exit == 2 && r.out.empty() && r.err.find(says) != std::string::npos) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "exit " << r.exit << ", out \"" << r.out << "\", err \"" << r.err
                                       << "\", expected a usage error saying \"" << says << "\"";
}

class CliHomeTest : public ::testing::Test {
 protected:
  CliHomeTest() { std::filesystem::create_directories(tmpDir()); }

  std::string tmpDir() const { return home.file("tmp"); }

  // fileLimit: how far the program's files may grow (a full disk).
  CliResult run(const std::vector<std::string>& args, rlim_t fileLimit = RLIM_INFINITY) const {
    CliRun how(home.path(), tmpDir());
    how.fileLimit = fileLimit;
    return runCli(args, how);
  }

  // The data as a handheld folder of this name in the home; its path.
  std::string handheldFolder(const fixture::HandheldData& d, const std::string& name = "handheld") const {
    const std::string dir = home.makeDir(name);
    fixture::writeHandheldFolder(dir, d);
    return dir;
  }

  // The data imported into the store at `store`; the test fails when the import does.
  void importInto(const std::string& store, const fixture::HandheldData& d) const {
    const CliResult r = run({"import", handheldFolder(d), "--db", store});
    ASSERT_EQ(r.exit, 0) << r.err;
  }

  // A command with "--db store" after its arguments, which must leave the store byte for byte
  // and no journal beside it.
  CliResult runReadOnly(std::vector<std::string> args, const std::string& store) const {
    args.push_back("--db");
    args.push_back(store);
    const fixture::Bytes before = fixture::readFileBytes(store);
    CliResult r = run(args);
    EXPECT_EQ(fixture::readFileBytes(store), before) << "store changed by " << args[0];
    EXPECT_FALSE(std::filesystem::exists(store + "-journal"));
    return r;
  }

  fixture::TempDir home;
};

}  // namespace quillet::testing
