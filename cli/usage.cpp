/*
 * Builds quillet-cli's help texts from the command table: the usage lines of the commands, a
 * column of command summaries, the option sections and the exit status paragraph. wrap is the one
 * line breaker every part goes through; optionLine and the command list pad a label out to a fixed
 * column and let wrap continue at that column. optionSections gathers each option once per
 * section, so an option shared by several commands appears once in the full usage.
 */
#include "cli/usage.h"

#include <vector>

namespace quillet::cli {
namespace {

constexpr std::size_t kWidth = 79;
constexpr std::size_t kOptionColumn = 22;  // where an option's help starts
constexpr std::size_t kCommandColumn = 10;

// The words of text in lines of at most kWidth columns, the first after `first`, the rest
// indented by `indent` spaces.
std::string wrap(std::string first, std::string_view text, std::size_t indent) {
  std::string out = std::move(first);
  const std::size_t lineStart = out.rfind('\n');
  // Counts from the last newline in `first`, so a label that already holds "\n" plus 22 blanks
  // starts at column 22.
  std::size_t column = lineStart == std::string::npos ? out.size() : out.size() - lineStart - 1;
  // After padding or a newline, no blank is put before the first word.
  bool lineEmpty = out.empty() || out.back() == ' ' || out.back() == '\n';
  std::size_t at = 0;
  while (at < text.size()) {
    const std::size_t end = std::min(text.find(' ', at), text.size());
    const std::string_view word = text.substr(at, end - at);
    at = end + 1;
    // Runs of blanks give empty words, which are dropped; a word wider than the line still goes on
    // a line of its own.
    if (word.empty()) continue;
    if (!lineEmpty && column + 1 + word.size() > kWidth) {
      out += '\n';
      out.append(indent, ' ');
      column = indent;
      lineEmpty = true;
    }
    if (!lineEmpty) {
      out += ' ';
      ++column;
    }
    out += word;
    column += word.size();
    lineEmpty = false;
  }
  return out + '\n';
}

// "  --db FILE          the store file; ..." (the help on its own line when the label is long).
std::string optionLine(const Option& o) {
  std::string label = "  " + optionLabel(o);
  // A label of 21 columns or more would leave fewer than two blanks before column 22, so its help
  // starts on the next line at that column; "  --db FILE" (11 columns) gets 11 blanks instead.
  if (label.size() + 2 > kOptionColumn) label += "\n" + std::string(kOptionColumn, ' ');
  else label.append(kOptionColumn - label.size(), ' ');
  return wrap(std::move(label), o.help, kOptionColumn);
}

std::string synopsis(const std::vector<const Command*>& list, bool withHelp) {
  std::string out;
  for (const Command* c : list)
    for (std::string_view s : c->synopsis) out += (out.empty() ? "Usage: quillet-cli " : "       quillet-cli ") + std::string(s) + "\n";
  if (withHelp) out += "       quillet-cli COMMAND --help\n       quillet-cli -h | --help\n";
  return out;
}

// Every option of the commands once, in the order first met: the command's own, then the filter's.
std::string optionSections(const std::vector<const Command*>& list) {
  std::vector<const Option*> own, filter;
  for (const Command* c : list)
    for (const Option* o : c->options) {
      std::vector<const Option*>& to = o->filter ? filter : own;
      bool seen = false;
      // Duplicates are matched by name, within one section only.
      for (const Option* s : to) seen = seen || s->name == o->name;
      if (!seen) to.push_back(o);
    }
  std::string out;
  if (!own.empty()) {
    out += "\nOptions:\n";
    for (const Option* o : own) out += optionLine(*o);
  }
  if (!filter.empty()) {
    out += "\n" + std::string(kFilterHeading) + ":\n";
    for (const Option* o : filter) out += optionLine(*o);
  }
  return out;
}

}  // namespace

std::string optionLabel(const Option& o) {
  return o.value.empty() ? std::string(o.name) : std::string(o.name) + " " + std::string(o.value);
}

std::string usageText() {
  std::vector<const Command*> all;
  for (const Command& c : commands()) all.push_back(&c);
  std::string out = synopsis(all, true) + "\nCommands:\n";
  for (const Command* c : all) {
    std::string name = "  " + std::string(c->name);
    // Pads a name out to column 10; a name of 9 columns or more gets two blanks instead.
    name.append(name.size() + 2 <= kCommandColumn ? kCommandColumn - name.size() : 2, ' ');
    out += wrap(std::move(name), c->summary, kCommandColumn);
  }
  out += optionSections(all);
  return out + "\n" + wrap("Exit status:", kExitStatusText, 0);
}

std::string commandHelp(const Command& command) {
  std::string out = synopsis({&command}, false) + "\n";
  std::string summary(command.summary);
  // Capitalises only an ASCII lower-case first letter; the summary then gets a closing period.
  if (!summary.empty() && summary[0] >= 'a' && summary[0] <= 'z') summary[0] = static_cast<char>(summary[0] - 'a' + 'A');
  out += wrap("", summary + ".", 0);
  out += optionSections({&command});
  return out + "\n" + wrap("Exit status:", kExitStatusText, 0);
}

}  // namespace quillet::cli
