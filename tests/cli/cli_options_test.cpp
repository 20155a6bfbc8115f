// quillet-cli's option parsing, shared by every command: --help per command, --name=VALUE,
// "--", and the usage errors the one parser gives.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "tests/cli/cli_fixture.h"
#include "tests/support/handheld_fixture.h"
#include "tests/support/temp_store.h"

namespace quillet {
namespace {

namespace fs = std::filesystem;
using Result = testing::CliResult;

// Fixture for the option rules every command shares; each run goes through run() of the shared CLI
// home fixture and returns its exit status, stdout and stderr.
class CliOptionsTest : public testing::CliHomeTest {
 protected:
  // The command names listed under "Commands:" in the whole usage.
  std::vector<std::string> commandNames() {
    // The command list is read from the whole usage, not fixed here, so a command added to the
    // usage is checked by the test below without editing it.
    const Result r = run({"--help"});
    // The usage must contain a "\nCommands:\n" heading; adding 11 (1 + 9 + 1 characters) starts
    // the stream just after it.
    std::istringstream in(r.out.substr(r.out.find("\nCommands:\n") + 11));
    std::vector<std::string> names;
    // The section ends at its first empty line, and only lines indented by exactly two spaces name
    // a command, up to the next space, so "  dump FILE.pdb [--json]" gives "dump".
    for (std::string l; std::getline(in, l) && !l.empty();)
      if (l.rfind("  ", 0) == 0 && l[2] != ' ') names.push_back(l.substr(2, l.find(' ', 2) - 2));
    return names;
  }
};

TEST_F(CliOptionsTest, EachCommandsHelpIsItsPartOfTheWholeUsage) {
  const std::string whole = run({"--help"}).out;
  const std::vector<std::string> names = commandNames();
  // Requiring at least six names also keeps the loop below from passing on an empty list if the
  // parse above found nothing.
  ASSERT_GE(names.size(), 6u) << whole;
  for (const std::string& name : names) {
    SCOPED_TRACE(name);
    // -h or --help anywhere before "--", even after an operand or a bad option, wins.
    for (const std::vector<std::string>& args : {std::vector<std::string>{name, "--help"},
                                                 {name, "somewhere", "-h"},
                                                 {name, "--frobnicate", "--help"}}) {
      // All three spellings must print only this command's usage to stdout and exit 0, even when a
      // bad option came first.
      const Result r = run(args);
      EXPECT_EQ(r.exit, 0);
      EXPECT_EQ(r.err, "");
      EXPECT_EQ(r.out.rfind("Usage: quillet-cli " + name + " ", 0), 0u) << r.out;
      // Every usage line is this command's, and the whole usage has each of them.
      std::istringstream in(r.out);
      // The usage lines come first and end at the first blank line; each must contain "quillet-cli
      // ", or substr would throw.
      for (std::string l; std::getline(in, l) && !l.empty();) {
        // For "Usage: quillet-cli total [--db FILE]" the synopsis is "quillet-cli total [--db
        // FILE]".
        const std::string synopsis = l.substr(l.find("quillet-cli "));
        EXPECT_EQ(synopsis.rfind("quillet-cli " + name + " ", 0), 0u) << l;
        // Appending "\n" makes the match end where a line of the whole usage ends, so a synopsis
        // that is only the start of a longer line does not count.
        EXPECT_NE(whole.find(synopsis + "\n"), std::string::npos) << l;
      }
      EXPECT_NE(r.out.find("\nOptions:\n"), std::string::npos);
    }
  }
  // total's own options must be listed, and options that belong to other commands must not.
  const std::string totalHelp = run({"total", "--help"}).out;
  EXPECT_NE(totalHelp.find("  --by GROUPING"), std::string::npos);
  EXPECT_NE(totalHelp.find("  --cleared yes|no"), std::string::npos);
  EXPECT_EQ(totalHelp.find("--csv"), std::string::npos);  // report's, not total's
  EXPECT_EQ(totalHelp.find("--transactions"), std::string::npos);
}

TEST_F(CliOptionsTest, ValuesGivenWithAnEqualsSignCountAsGivenApart) {
  const std::string folder = home.file("handheld");
  // A fixed seed makes sample write the same 40-transaction folder every run, so both stores below
  // get the same data.
  ASSERT_EQ(run({"sample", folder, "--transactions=40", "--seed=7"}).exit, 0);
  const std::string apart = home.file("apart.mdb"), joined = home.file("joined.mdb");
  // One store takes "--db FILE" after the operand, the other "--db=FILE" before it, so both the
  // form and the position of the option vary.
  Result r = run({"import", folder, "--db", apart});
  ASSERT_EQ(r.exit, 0) << r.err;
  r = run({"import", "--db=" + joined, folder});
  ASSERT_EQ(r.exit, 0) << r.err;

  const Result a = run({"total", "--db", apart, "--total-currency", "1", "--by", "currency", "--from", "2000-01-01"});
  const Result j = run({"total", "--db=" + joined, "--total-currency=1", "--by=currency", "--from=2000-01-01"});
  ASSERT_EQ(a.exit, 0) << a.err;
  EXPECT_EQ(j.exit, 0) << j.err;
  // The same output from both stores and both spellings shows the joined form parses to the same
  // values.
  EXPECT_EQ(j.out, a.out);
  EXPECT_NE(a.out.find('\t'), std::string::npos) << a.out;  // the groups are there

  // A value may itself hold "=" and begin with "-".
  const std::string odd = home.file("a=b");
  // After "--", "-" is a report file name, not an option; the relative name is created in the home
  // folder.
  r = run({"report", "--db=" + joined, "--", "-"});
  EXPECT_EQ(r.exit, 0) << r.err;
  EXPECT_TRUE(fs::exists(home.file("-")));
  // An operand that contains "=" is not taken as an option and is written as a file of that name.
  r = run({"report", "--db=" + joined, odd});
  EXPECT_EQ(r.exit, 0) << r.err;
  EXPECT_TRUE(fs::exists(odd));
}

TEST_F(CliOptionsTest, TheParsersRefusalsExitTwoSayingWhy) {
  const struct {
    std::vector<std::string> args;
    const char* says;
  } cases[] = {
      {{"dump", "a.pdb", "--json=yes"}, "quillet-cli: --json takes no value\n"},
      {{"total", "--all=1"}, "quillet-cli: --all takes no value\n"},
      {{"import", "f", "--db="}, "quillet-cli: --db needs a file name\n"},
      {{"import", "f", "--db", ""}, "quillet-cli: --db needs a file name\n"},
      {{"import", "f", "--db=a", "--db", "b"}, "quillet-cli: --db given twice\n"},
      {{"sample", "f", "--seed=1", "--seed=2"}, "quillet-cli: --seed given twice\n"},
      {{"sample", "f", "--seed="}, "quillet-cli: --seed needs a whole number, not ''\n"},
      {{"total", "--by="}, "quillet-cli: bad value for --by: ''"},
      {{"total", "--to=2002-02-30"}, "quillet-cli: bad value for --to: '2002-02-30'"},
      {{"export", "f", "--bogus=1"}, "quillet-cli: unknown option '--bogus' for export\n"},
      {{"export", "f", "-x"}, "quillet-cli: unknown option '-x' for export\n"},
      {{"total", "x"}, "quillet-cli: unexpected argument 'x' for total\n"},
      {{"total", "--", "--all"}, "quillet-cli: unexpected argument '--all' for total\n"},
      {{"dump", "--", "a", "--json"}, "quillet-cli: more than one file given\n"},
      {{"sample", "f", "--transactions"}, "quillet-cli: --transactions needs a number\n"},
  };
  // Each refusal must be a usage error whose stderr begins with the case's text and later shows
  // the usage; texts without a final newline allow more text on that first line.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.says);
    const Result r = run(c.args);
    EXPECT_TRUE(testing::IsUsageError(r, c.says));
    EXPECT_EQ(r.err.rfind(c.says, 0), 0u) << r.err;
    EXPECT_NE(r.err.find("\nUsage: quillet-cli "), std::string::npos);
  }
  // None of the refused runs may have created the operand "f" or a store named "a".
  EXPECT_FALSE(fs::exists(home.file("f")));
  EXPECT_FALSE(fs::exists(home.file("a")));
}

TEST_F(CliOptionsTest, AfterTheEndOfOptionsHelpIsAnOperand) {
  // dump of a file named "--help": it does not exist, so dump says so, without the usage.
  const Result r = run({"dump", "--", "--help"});
  EXPECT_EQ(r.exit, 2);
  EXPECT_EQ(r.out, "");
  EXPECT_NE(r.err.find("--help"), std::string::npos) << r.err;
  EXPECT_EQ(r.err.find("Usage:"), std::string::npos) << r.err;
}

}  // namespace
}  // namespace quillet
