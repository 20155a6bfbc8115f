// convert: the filtered transactions in a finance program's format (QIF, OFX, CSV, journal),
// read from the store without changing it.
#include <memory>

#include "analysis/filter.h"
#include "cli/commands.h"
#include "cli/common.h"
#include "cli/filter_args.h"
#include "interchange/convert.h"

namespace quillet::cli {

int runConvert(const Args& args) {
  // "--to FORMAT" names the format; "--to DATE" stays the filter's upper date (no format
  // name reads as a date).
  std::optional<interchange::Format> format;
  Args rest;
  for (std::size_t i = 0; i < args.size(); ++i) {
    if (args[i] == "--") {
      rest.insert(rest.end(), args.begin() + static_cast<std::ptrdiff_t>(i), args.end());
      break;
    }
    if (args[i] == "--to" && i + 1 < args.size()) {
      if (const auto f = interchange::FormatFromName(args[i + 1])) {
        if (format) return usageError("more than one format given");
        format = f;
        ++i;
        continue;
      }
    }
    rest.push_back(args[i]);
  }
  if (!format) return usageError("convert needs --to qif, ofx, csv or journal");
  AnalysisArgs a;
  if (auto status = parseAnalysisArgs(rest, AnalysisCommand::Convert, a)) return *status;

  // Read-only: the store is closed on every way out without saving, so the file keeps its bytes.
  const std::unique_ptr<OpenStore> store = openStore(a.db, StoreMode::ReadOnly);
  if (!store) return kExitUsage;
  try {
    // Without filter options, the saved filter state, as the window applies it at start.
    const analysis::FilterState state = a.filterGiven ? a.state : analysis::StoredFilterState(*store->dm);
    const interchange::Converted done =
        interchange::ConvertStore(*store->dm, *format, analysis::FilterExpression(state), *a.file);
    if (*a.file != "-")
      line(stdout, std::to_string(done.transactions) + " transactions written to " + *a.file);
    return kExitOk;
  } catch (const std::exception& e) {
    line(stderr, e.what());
    return kExitFailed;
  }
}

}  // namespace quillet::cli
