/*
 * Turns the command table from commands() into two texts, a roff manual page and a bash completion
 * script, by walking the same commands and options in table order. roff() escapes every piece of
 * table text before it enters the page. allOptions splits options by their filter flag and keeps
 * one per name for the OPTIONS and FILTER sections. The completion gets one case branch per
 * command, with a sub-case on the previous word for each value-taking option and compgen()
 * choosing what to offer.
 */
#include "cli/docs.h"

#include <vector>

#include "cli/options.h"
#include "cli/usage.h"

namespace quillet::cli {
namespace {

// Text as roff prints it: backslashes and minus signs escaped, no line taken for a request.
std::string roff(std::string_view text) {
  std::string out;
  for (char c : text) {
    // \e prints a backslash and \- a true minus, so "--db" becomes "\-\-db" and shows as hyphens
    // in the page.
    if (c == '\\') out += "\\e";
    else if (c == '-') out += "\\-";
    else out += c;
  }
  // Only the first character of the text can start a request here; the zero-width \& in front
  // keeps a leading dot or quote as text.
  if (!out.empty() && (out[0] == '.' || out[0] == '\'')) out.insert(0, "\\&");
  return out;
}

std::string manOption(const Option& o) {
  std::string out = ".TP\n.B " + roff(o.name) + "\n";
  // With a value, the heading is the name in bold and the value in italics, "\fB\-\-db\fR
  // \fIFILE\fR", replacing the plain .B heading.
  if (!o.value.empty()) out = ".TP\n\\fB" + roff(o.name) + "\\fR \\fI" + roff(o.value) + "\\fR\n";
  return out + roff(o.help) + "\n";
}

// Every option of every command once, in the order first met.
std::vector<const Option*> allOptions(bool filter) {
  std::vector<const Option*> list;
  for (const Command& c : commands())
    for (const Option* o : c.options) {
      if (o->filter != filter) continue;
      // Matched by name, not by pointer. Convert's --to and the filter's --to share a name but
      // differ in .filter, so each lands once, in its own section.
      bool seen = false;
      for (const Option* s : list) seen = seen || s->name == o->name;
      if (!seen) list.push_back(o);
    }
  return list;
}

std::string words(const std::vector<std::string_view>& list, std::string_view between = " ") {
  std::string out;
  // Separators go only between words; an empty list gives an empty string.
  for (std::string_view w : list) out += (out.empty() ? "" : std::string(between)) + std::string(w);
  return out;
}

std::string compgen(ValueKind kind, std::string_view choices) {
  switch (kind) {
    case ValueKind::File: return "COMPREPLY=($(compgen -f -- \"$cur\"))";
    case ValueKind::Folder: return "COMPREPLY=($(compgen -d -- \"$cur\"))";
    case ValueKind::Word:
      if (!choices.empty()) return "COMPREPLY=($(compgen -W \"" + std::string(choices) + "\" -- \"$cur\"))";
      // A word with no choices offers nothing rather than file names.
      return "COMPREPLY=()";
    case ValueKind::None: break;
  }
  return "COMPREPLY=()";
}

}  // namespace

std::string manPage(std::string_view version) {
  std::string out = ".TH QUILLET\\-CLI 1 \"\" \"Quillet Desktop " + roff(version) + "\" \"User Commands\"\n";
  out += ".SH NAME\nquillet\\-cli \\- the command\\-line companion of Quillet Desktop\n";
  out += ".SH SYNOPSIS\n.nf\n";
  for (const Command& c : commands())
    for (std::string_view s : c.synopsis) out += "\\fBquillet\\-cli\\fR " + roff(s) + "\n";
  out += "\\fBquillet\\-cli\\fR \\fICOMMAND\\fR \\-\\-help\n\\fBquillet\\-cli\\fR \\-h | \\-\\-help\n.fi\n";
  out += ".SH DESCRIPTION\n"
         "\\fBquillet\\-cli\\fR runs the commands of the Quillet Desktop window that make sense without a "
         "screen against a store file, with the window's texts: it reads and writes the ten handheld "
         "files of the Quillet finance application, prints totals and writes reports.\n"
         "An option's value follows it as the next argument or joined by an equals sign "
         "(\\fB\\-\\-db=\\fR\\fIFILE\\fR); \\fB\\-\\-\\fR ends the options.\n";
  out += ".SH COMMANDS\n";
  for (const Command& c : commands()) {
    out += ".TP\n.B " + roff(c.name) + "\n" + roff(c.summary) + ".\n";
    std::vector<std::string_view> names;
    for (const Option* o : c.options)
      if (!o->filter) names.push_back(o->name);
    bool filters = false;
    for (const Option* o : c.options) filters = filters || o->filter;
    // Total's line reads "Options: \-\-db, \-\-total\-currency, \-\-by, \-\-split, the filter
    // options."; a command with neither kind of option would get no line.
    if (!names.empty() || filters) {
      out += "Options: " + roff(words(names, ", "));
      if (filters) out += std::string(names.empty() ? "" : ", ") + "the filter options";
      out += ".\n";
    }
  }
  out += ".SH OPTIONS\n";
  for (const Option* o : allOptions(false)) out += manOption(*o);
  out += ".TP\n.BR \\-h \", \" \\-\\-help\nshow the usage (after a command: that command's) and exit.\n";
  out += ".SS FILTER\n" + roff(kFilterHeading) + ".\n";
  for (const Option* o : allOptions(true)) out += manOption(*o);
  out += ".SH \"EXIT STATUS\"\n" + roff(kExitStatusText) + "\n";
  out += ".SH ENVIRONMENT\n.TP\n.B XDG_DATA_HOME\nwhere the default store lies, below "
         "KorvellInc/QuilletDesktop/Quillet.mdb (unset: ~/.local/share).\n";
  return out;
}

std::string bashCompletion() {
  std::vector<std::string_view> names;
  for (const Command& c : commands()) names.push_back(c.name);
  std::string out =
      "# bash completion for quillet-cli, made from its command table\n"
      "_quillet_cli() {\n"
      "  local cur=${COMP_WORDS[COMP_CWORD]} prev=${COMP_WORDS[COMP_CWORD-1]} cmd=\n"
      "  # --name=VALUE: bash splits the word at the equals sign.\n"
      "  if [[ $cur == = ]]; then cur=; prev=${COMP_WORDS[COMP_CWORD-1]};\n"
      "  elif [[ $prev == = ]]; then prev=${COMP_WORDS[COMP_CWORD-2]}; fi\n"
      "  ((COMP_CWORD > 1)) && cmd=${COMP_WORDS[1]}\n"
      "  if [[ -z $cmd ]]; then\n"
      "    COMPREPLY=($(compgen -W \"" +
      words(names) +
      " --help\" -- \"$cur\"))\n"
      "    return\n"
      "  fi\n"
      "  case $cmd in\n";
  for (const Command& c : commands()) {
    out += "    " + std::string(c.name) + ")\n      case $prev in\n";
    std::vector<std::string_view> optionNames;
    for (const Option* o : c.options) {
      optionNames.push_back(o->name);
      // Only value-taking options get a branch on the previous word. For convert its own --to
      // comes before the filter's, so bash's case takes the first branch and offers the formats.
      if (!o->value.empty()) out += "        " + std::string(o->name) + ") " + compgen(o->kind, o->choices) + "; return ;;\n";
    }
    optionNames.push_back("--help");
    out += "      esac\n";
    out += "      if [[ $cur == -* ]]; then COMPREPLY=($(compgen -W \"" + words(optionNames) + "\" -- \"$cur\"))\n";
    // Operand words use the operand's kind without choices. Rows' TABLE therefore gets no
    // suggestions, and commands without an operand pass ValueKind::None.
    out += "      else " + compgen(c.operand.name.empty() ? ValueKind::None : c.operand.kind, {}) + "; fi ;;\n";
  }
  // -o filenames has bash treat the replies as paths when it quotes them and marks folders.
  out += "  esac\n}\ncomplete -o filenames -F _quillet_cli quillet-cli\n";
  return out;
}

}  // namespace quillet::cli
