#pragma once
// The commands of quillet-cli and the options their handlers read. Each handler takes its
// parsed arguments (cli/options.h) and returns the exit status.
#include <ctime>
#include <optional>
#include <string>
#include <string_view>

#include "analysis/filter.h"
#include "cli/options.h"

namespace quillet {
class TDM;
}

namespace quillet::cli {

int runDump(const Parsed& args);
int runImport(const Parsed& args);
int runExport(const Parsed& args);
int runTotal(const Parsed& args);
int runReport(const Parsed& args);
int runSample(const Parsed& args);
int runRows(const Parsed& args);

// The filter options given (into state); false when none was given, so the saved filter
// state applies.
bool readFilterOptions(const Parsed& args, analysis::FilterState& state);
int runConvert(const Parsed& args);
int runRestore(const Parsed& args);

// The value checks of the options (cli/options.h: Option::check), beside their commands.
std::optional<int> checkId(std::string_view option, const std::string& value);
std::optional<int> checkDate(std::string_view option, const std::string& value);
std::optional<int> checkYesNo(std::string_view option, const std::string& value);
std::optional<int> checkGrouping(std::string_view option, const std::string& value);
std::optional<int> checkUserId(std::string_view option, const std::string& value);
std::optional<int> checkCount(std::string_view option, const std::string& value);

extern const Option kDb;
extern const Option kJson;
extern const Option kUser;
extern const Option kTotalCurrency;
extern const Option kBy;
extern const Option kSplit;
extern const Option kCsv;
extern const Option kTransactions;
extern const Option kSeed;
extern const Option kRowsCsv;
extern const Option kRowsTsv;
extern const Option kRowsHtml;
extern const Option kOrder;
extern const Option kConvertTo;  // cli/convert_cmd.cpp: a format, or the filter's upper date

// The filter the options give (cli/analysis_cmds.cpp): only the conditions given when any
// filter option is there, otherwise the saved filter state, as the window applies it at start.
analysis::FilterState FilterOf(const Parsed& args, const TDM& dm);

// "YYYY-MM-DD HH:MM:SS" in local time.
std::string LocalTimeText(std::time_t t);
// After an import: where the store as it was before is kept (nothing when no copy was kept).
void TellKeptCopy(const TDM& dm);

// The tag of --all among the filter options; the others carry their analysis::Condition.
inline constexpr int kAllConditionsOff = -1;

}  // namespace quillet::cli
