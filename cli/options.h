#pragma once
// The command table of quillet-cli: every command with its operand and options, parsed by
// one routine. The same table makes --help, the manual page and the bash completion, so
// adding a command or an option is one entry here (cli/commands.cpp) plus its handler.
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace quillet::cli {

// What a value or operand is, for the shell completion.
enum class ValueKind { None, File, Folder, Word };

struct Option {
  std::string_view name{};   // "--db"
  std::string_view value{};  // the value's name in the usage ("FILE"); empty: a flag
  std::string_view needs{};  // "--db needs " + needs, when the value is missing
  std::string_view help{};   // one paragraph; the usage wraps it
  ValueKind kind = ValueKind::None;
  std::string_view choices{};  // space-separated words the value may be, for the completion
  bool once = false;         // a second one is "given twice" (else the last one counts)
  bool nonEmpty = false;     // an empty value counts as missing
  bool filter = false;       // listed with the filter conditions
  int tag = 0;               // the handler's own meaning (the filter condition)
  // Checks the value as the parser meets it, so that errors come in the order given; prints
  // the usage error and returns its exit status, or nothing.
  std::optional<int> (*check)(std::string_view option, const std::string& value) = nullptr;
};

// The one operand a command may take (FILE, FOLDER).
struct Operand {
  std::string_view name{};  // in the usage; empty: the command takes none
  std::string_view noun{};  // "more than one " + noun + " given", "no " + noun + " given"
  bool required = false;  // else the handler decides whether it is missing
  ValueKind kind = ValueKind::None;
};

class Parsed;

struct Command {
  std::string_view name{};
  std::span<const std::string_view> synopsis{};  // usage lines, each after "quillet-cli "
  std::string_view summary{};                    // one paragraph
  Operand operand{};
  std::span<const Option* const> options{};
  int (*run)(const Parsed& args) = nullptr;
};

// A command's arguments as given: its options in the order given, and its operand.
class Parsed {
 public:
  std::vector<std::pair<const Option*, std::string>> options;
  std::optional<std::string> operand;

  bool has(const Option& o) const;
  // The last value given for the option.
  std::optional<std::string> value(const Option& o) const;
};

// Every command, in the usage's order.
std::span<const Command> commands();
const Command* findCommand(std::string_view name);

// True for -h and --help.
bool isHelp(std::string_view arg);

// Parses a command's arguments (after its name): options as "--name VALUE" or
// "--name=VALUE", "--" ending them. Returns the exit status of a usage error (printed), or
// nothing. A -h or --help before "--" sets `help` and wins over every error.
std::optional<int> parseArgs(const Command& command, const std::vector<std::string>& args, Parsed& out, bool& help);

}  // namespace quillet::cli
