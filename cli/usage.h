#pragma once
// The usage texts of quillet-cli, made from the command table (cli/options.h).
#include <string>
#include <string_view>

#include "cli/options.h"

namespace quillet::cli {

// The whole usage: every command's synopsis, what it does, every option, the exit status.
std::string usageText();

// One command's usage, for "quillet-cli COMMAND --help".
std::string commandHelp(const Command& command);

// The filter options' heading and the exit status paragraph, shared with the manual page.
inline constexpr std::string_view kFilterHeading =
    "Filter (without any, the saved filter state applies; with any, only those given)";
inline constexpr std::string_view kExitStatusText =
    "0 every file was read or written, 1 some file was not, 2 bad arguments, a store or file that "
    "cannot be opened, no previous copy to restore, no sync software or no such user (or an import "
    "that could not be saved: the store keeps its previous data), 3 the work is saved but the store could not be compacted.";

// An option as the usage shows it: "--db FILE".
std::string optionLabel(const Option& o);

}  // namespace quillet::cli
