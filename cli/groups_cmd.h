#pragma once
// total --by GROUPING: the filtered transactions' totals by group, before the total line.
#include <cstdint>
#include <string>

namespace quillet {
class TDM;
}

namespace quillet::cli {

// One line per group, "name<TAB>amount" ("%.2f"): months ascending as YYYY-MM, every other
// grouping by descending amount; names in UTF-8, "—" for none. Every group is printed.
void printTotalsBy(TDM& dm, std::int32_t currency, const std::string& grouping);

// total --by GROUPING --split: one line per group, "name<TAB>income<TAB>expense<TAB>net" as
// analysis::FlowOf splits them (months: every month from the first to the last, empty ones
// 0.00), then "total<TAB>income<TAB>expense<TAB>net", the sums of those lines.
void printSplitBy(TDM& dm, std::int32_t currency, const std::string& grouping);

}  // namespace quillet::cli
