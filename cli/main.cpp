// quillet-cli: the command-line companion. Runs the window's commands that make sense
// without a screen against a store file, with the window's texts.
#include <string>
#include <vector>

#include "cli/commands.h"
#include "cli/common.h"
#include "cli/usage.h"

int main(int argc, char** argv) {
  using namespace quillet::cli;
  const std::vector<std::string> args(argv + 1, argv + argc);
  const Command* command = args.empty() ? nullptr : findCommand(args[0]);
  if (!command) {
    for (const std::string& a : args)
      if (isHelp(a)) {
        write(stdout, usageText());
        return kExitOk;
      }
    if (args.empty()) return usageError("no command given");
    return usageError("unknown command '" + args[0] + "'");
  }
  Parsed parsed;
  bool help = false;
  if (auto status = parseArgs(*command, std::vector<std::string>(args.begin() + 1, args.end()), parsed, help))
    return *status;
  if (help) {
    write(stdout, commandHelp(*command));
    return kExitOk;
  }
  return command->run(parsed);
}
