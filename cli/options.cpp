/*
 * Parses a command's arguments against its entry in the command table. parseArgs first scans for
 * -h or --help before "--", so that help wins over every error. It then walks the arguments once:
 * bare words fill the single operand, and options are matched by exact name among the command's
 * own options. Each option's value comes after "=" or from the next argument, is checked, and is
 * appended in order to Parsed. has and value search that list, value from the end so the last
 * given wins.
 */
#include "cli/options.h"

#include <algorithm>

#include "cli/common.h"

namespace quillet::cli {

bool Parsed::has(const Option& o) const {
  return std::any_of(options.begin(), options.end(), [&](const auto& given) { return given.first == &o; });
}

std::optional<std::string> Parsed::value(const Option& o) const {
  for (auto it = options.rbegin(); it != options.rend(); ++it)
    if (it->first == &o) return it->second;
  return std::nullopt;
}

const Command* findCommand(std::string_view name) {
  for (const Command& c : commands())
    if (c.name == name) return &c;
  return nullptr;
}

bool isHelp(std::string_view arg) { return arg == "-h" || arg == "--help"; }

std::optional<int> parseArgs(const Command& command, const std::vector<std::string>& args, Parsed& out, bool& help) {
  help = false;
  for (const std::string& a : args) {
    // The help scan stops at "--" too, so in "-- --help" the --help is an operand.
    if (a == "--") break;
    if (isHelp(a)) {
      help = true;
      return std::nullopt;
    }
  }
  const std::string commandName(command.name);
  bool optionsEnded = false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (!optionsEnded && a == "--") {
      optionsEnded = true;
      continue;
    }
    // A lone "-" and any word not starting with '-' are operands; after "--" every argument is.
    if (optionsEnded || a.size() < 2 || a[0] != '-') {
      const Operand& operand = command.operand;
      if (operand.name.empty()) return usageError("unexpected argument '" + a + "' for " + commandName);
      if (out.operand) return usageError("more than one " + std::string(operand.noun) + " given");
      out.operand = a;
      continue;
    }
    // Only arguments starting with "--" are split, at their first '=': "--db=a=b" gives the name
    // "--db" and the value "a=b"; "-x=1" keeps the '=' in its name and so matches no option.
    const std::size_t equals = a.rfind("--", 0) == 0 ? a.find('=') : std::string::npos;
    const std::string name = a.substr(0, equals);
    const auto found = std::find_if(command.options.begin(), command.options.end(),
                                    [&](const Option* o) { return o->name == name; });
    if (found == command.options.end()) return usageError("unknown option '" + name + "' for " + commandName);
    const Option& o = **found;
    // A repeated option without `once` is appended again; value then returns the last one.
    if (o.once && out.has(o)) return usageError(name + " given twice");
    std::string value;
    if (o.value.empty()) {
      if (equals != std::string::npos) return usageError(name + " takes no value");
    } else if (equals != std::string::npos) {
      value = a.substr(equals + 1);
    } else if (i + 1 < args.size()) {
      // The next argument is taken even if it looks like an option: "--db --csv" gives --db the
      // value "--csv".
      value = args[++i];
    } else {
      return usageError(name + " needs " + std::string(o.needs));
    }
    // This catches "--db=" and "--db ''" alike.
    if (o.nonEmpty && value.empty()) return usageError(name + " needs " + std::string(o.needs));
    if (o.check)
      if (auto status = o.check(o.name, value)) return status;
    out.options.emplace_back(&o, std::move(value));
  }
  // An empty operand counts as missing for a required one.
  if (command.operand.required && (!out.operand || out.operand->empty()))
    return usageError("no " + std::string(command.operand.noun) + " given");
  return std::nullopt;
}

}  // namespace quillet::cli
