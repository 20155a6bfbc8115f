#pragma once
// The commands of quillet-cli. Each takes the arguments after its name and returns the
// exit status.
#include <ctime>
#include <string>
#include <vector>

namespace quillet::cli {

using Args = std::vector<std::string>;

int runDump(const Args& args);
int runImport(const Args& args);
int runExport(const Args& args);
int runTotal(const Args& args);
int runReport(const Args& args);
int runSample(const Args& args);
int runRestore(const Args& args);

}  // namespace quillet::cli

namespace quillet {
class TDM;
}

namespace quillet::cli {

// "YYYY-MM-DD HH:MM:SS" in local time.
std::string LocalTimeText(std::time_t t);
// After an import: where the store as it was before is kept (nothing when no copy was kept).
void TellKeptCopy(const TDM& dm);

}  // namespace quillet::cli
