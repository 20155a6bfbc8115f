#pragma once
// The commands of quillet-cli. Each takes the arguments after its name and returns the
// exit status.
#include <optional>
#include <string>
#include <vector>

#include "analysis/filter.h"

namespace quillet::cli {

using Args = std::vector<std::string>;

int runDump(const Args& args);
int runImport(const Args& args);
int runExport(const Args& args);
int runTotal(const Args& args);
int runReport(const Args& args);
int runSample(const Args& args);
int runRows(const Args& args);

// The store and transaction filter options as total reads them (--db, --all, the conditions).
struct FilterOptions {
  std::optional<std::string> db;
  bool given = false;  // any filter option: only the conditions given are on
  analysis::FilterState state;
};
// Returns the exit status of a usage error, or nothing.
std::optional<int> parseFilterOptions(const Args& args, const char* command, FilterOptions& out);

}  // namespace quillet::cli
