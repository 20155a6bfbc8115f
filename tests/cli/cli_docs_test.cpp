// quillet-cli's manual page and bash completion, made from the same command table as its
// --help: every command and option the usage shows is in the page and is completed.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/cli/cli_fixture.h"
#include "tests/support/temp_store.h"

namespace quillet {
namespace {

using Result = testing::CliResult;

// A command's standard output, or "" when it could not run.
std::string capture(const std::string& command) {
  // Reads the pipe in 4096-byte chunks until fread returns 0. If popen fails, nothing is read and
  // the result is "". The command's exit status from pclose is ignored, so a failing command that
  // printed nothing also gives "".
  std::string out;
  if (std::FILE* p = ::popen(command.c_str(), "r")) {
    char buffer[4096];
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, p)) > 0;) out.append(buffer, n);
    ::pclose(p);
  }
  return out;
}

// Writes each hyphen as "\-", the form the manual page source uses, so "--seed" becomes
// "\-\-seed"; every other character is kept as it is.
std::string roff(std::string text) {
  std::string out;
  for (char c : text) out += c == '-' ? std::string("\\-") : std::string(1, c);
  return out;
}

// Splits on whitespace and sorts, so a comparison does not depend on the order bash produced the
// words in; empty text gives an empty vector.
std::vector<std::string> split(const std::string& text) {
  std::vector<std::string> out;
  std::istringstream in(text);
  for (std::string w; in >> w;) out.push_back(w);
  std::sort(out.begin(), out.end());
  return out;
}

class CliDocsTest : public testing::CliHomeTest {
 protected:

  // The words bash completes for the command line (the last word is the one being typed),
  // in the home folder, sorted.
  std::vector<std::string> complete(const std::vector<std::string>& words) {
    // The script enters the home folder so filename completion sees the test's files, sources the
    // completion, and sets COMP_WORDS and COMP_CWORD as bash does before calling _quillet_cli. It
    // then prints each COMPREPLY entry on its own line. For {"quillet-cli", "to"}, COMP_CWORD is
    // 1; `words` must not be empty, or size() - 1 wraps.
    const std::string script = home.file("complete.sh");
    std::ofstream s(script);
    s << "cd '" << home.path() << "' || exit 1\nsource '" << QUILLET_CLI_COMPLETION << "'\nCOMP_WORDS=(";
    for (const std::string& w : words) s << "'" << w << "' ";
    s << ")\nCOMP_CWORD=" << words.size() - 1 << "\n_quillet_cli\nprintf '%s\\n' \"${COMPREPLY[@]}\"\n";
    s.close();
    // When bash cannot run, capture gives "", which reads as no completions at all.
    return split(capture("bash '" + script + "'"));
  }
};

TEST_F(CliDocsTest, TheManualPageHasEveryCommandAndOptionOfTheUsage) {
  // The page is stored gzip-compressed, so it is decompressed to text first.
  const std::string page = capture(std::string("gzip -dc '") + QUILLET_CLI_MAN_PAGE + "'");
  // rfind(..., 0) == 0 tests for a prefix: the page must begin with its title line, with the
  // name's hyphen escaped.
  ASSERT_EQ(page.rfind(".TH QUILLET\\-CLI 1 ", 0), 0u) << page.substr(0, 100);
  const std::string whole = run({"--help"}).out;
  // The 11 skips "\nCommands:\n" (newline, nine characters, newline), so the stream starts at the
  // first command line.
  std::istringstream commands(whole.substr(whole.find("\nCommands:\n") + 11));
  int seen = 0;
  // The command block ends at the first empty line. Lines indented by three spaces continue a
  // description and are skipped.
  for (std::string l; std::getline(commands, l) && !l.empty();) {
    if (l.rfind("   ", 0) == 0) continue;
    // A command line is two spaces, then the name up to the next space: "  total  ..." gives
    // "total".
    const std::string name = l.substr(2, l.find(' ', 2) - 2);
    SCOPED_TRACE(name);
    ++seen;
    EXPECT_NE(page.find(".TP\n.B " + roff(name) + "\n"), std::string::npos);
    std::istringstream help(run({name, "--help"}).out);
    for (std::string h; std::getline(help, h);) {
      // The first synopsis line starts with "Usage: "; each further one is indented by seven
      // spaces so its "quillet-cli " lines up beneath.
      if (h.rfind("Usage: ", 0) == 0 || h.rfind("       quillet-cli ", 0) == 0) {
        // The 12 is the length of "quillet-cli ", so `synopsis` is everything after the program
        // name.
        const std::string synopsis = h.substr(h.find("quillet-cli ") + 12);
        EXPECT_NE(page.find("\\fBquillet\\-cli\\fR " + roff(synopsis) + "\n"), std::string::npos) << h;
      } else if (h.rfind("  --", 0) == 0) {
        // An option line is "  --opt ARG  description". The label ends at the two spaces: "--seed
        // N". Its first word is the option, and the rest is the argument, shown in italics and not
        // escaped: "\fB\-\-seed\fR \fIN\fR".
        const std::string label = h.substr(2, h.find("  ", 2) - 2);
        const std::string option = label.substr(0, label.find(' '));
        const std::string shown = label.find(' ') == std::string::npos
                                      ? ".B " + roff(option) + "\n"
                                      : "\\fB" + roff(option) + "\\fR \\fI" + label.substr(label.find(' ') + 1) + "\\fR\n";
        EXPECT_NE(page.find(".TP\n" + shown), std::string::npos) << h;
      }
    }
  }
  // At least six commands must be found, so a changed heading cannot let the loop pass having
  // checked nothing.
  EXPECT_GE(seen, 6);
}

TEST_F(CliDocsTest, BashCompletesCommandsOptionsAndValuesFromTheTable) {
  // A folder and a file both starting with "f" let the cases tell folders-only completion from
  // file completion.
  home.makeDir("folder");
  std::ofstream(home.file("file.pdb")) << "x";
  using Words = std::vector<std::string>;
  // In each case the last word is the one being typed. "=" stands as its own word because bash
  // splits "--by=mo" at the "="; an empty last word asks for every value.
  const struct {
    Words line;
    Words completed;
  } cases[] = {
      {{"quillet-cli", "to"}, {"total"}},
      {{"quillet-cli", "-"}, {"--help"}},
      {{"quillet-cli", "sample", "--"}, {"--help", "--seed", "--transactions"}},
      {{"quillet-cli", "report", "--c"}, {"--category1", "--category2", "--category3", "--category4", "--cleared",
                                          "--csv", "--currency"}},
      {{"quillet-cli", "total", "--by", "c"}, {"category1", "category2", "category3", "category4", "currency"}},
      {{"quillet-cli", "total", "--by", "=", "mo"}, {"month"}},
      {{"quillet-cli", "total", "--billable", ""}, {"no", "yes"}},
      {{"quillet-cli", "total", "--total-currency", ""}, {}},
      {{"quillet-cli", "import", "f"}, {"folder"}},                         // folders only
      {{"quillet-cli", "dump", "f"}, {"file.pdb", "folder"}},               // files
      {{"quillet-cli", "export", "--db", "=", "fi"}, {"file.pdb"}},
      {{"quillet-cli", "total", "f"}, {}},                                  // no operand
  };
  for (const auto& c : cases) {
    std::string shown;
    // Each word goes in brackets, so an empty word shows as "[]" in a failure.
    for (const std::string& w : c.line) shown += "[" + w + "]";
    EXPECT_EQ(complete(c.line), c.completed) << shown;
  }
}

}  // namespace
}  // namespace quillet
