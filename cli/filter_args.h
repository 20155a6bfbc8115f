#pragma once
// The arguments total, report and convert share: --db, the filter options and a file.
#include <cstdint>
#include <optional>
#include <string>

#include "analysis/filter.h"
#include "cli/commands.h"

namespace quillet::cli {

struct AnalysisArgs {
  std::optional<std::string> db;
  std::optional<std::string> file;
  bool csv = false;
  std::optional<std::int32_t> totalCurrency;
  bool filterGiven = false;  // any filter option: only the conditions given are on
  std::optional<std::string> by;  // total --by GROUPING (cli/groups_cmd.cpp)
  analysis::FilterState state;
};

// total takes no file; report and convert need one ("-" is a name like any other here).
// --csv and --total-currency are report's and total's; --by is total's.
enum class AnalysisCommand { Total, Report, Convert };

// Parses the arguments; returns the exit status of a usage error, or nothing.
std::optional<int> parseAnalysisArgs(const Args& args, AnalysisCommand which, AnalysisArgs& out);

}  // namespace quillet::cli
