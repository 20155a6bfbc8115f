#pragma once
// The manual page and the bash completion of quillet-cli, made from its command table
// (cli/options.h) as --help is, so that none of them can drift from the parser.
#include <string>
#include <string_view>

namespace quillet::cli {

// quillet-cli(1) in roff with the man macros.
std::string manPage(std::string_view version);

// A bash completion script for quillet-cli (no bash-completion helpers needed).
std::string bashCompletion();

}  // namespace quillet::cli
