/*
 * Prints the per-group totals of total --by. checkGrouping vets the grouping name as the parser
 * meets the option, so printTotalsBy and printSplitBy can dereference GroupingFromName's result
 * unchecked, which holds only for names that passed it. Both take their groups from
 * analysis::TotalsByGroup, build the whole text in one string and write it with a single call, one
 * line per group: the name, then tab-separated amounts with two decimals.
 */
#include "cli/groups_cmd.h"

#include <cstdio>

#include "analysis/groups.h"
#include "cli/commands.h"
#include "cli/common.h"
#include "text/codepage.h"

namespace quillet::cli {

std::optional<int> checkGrouping(std::string_view option, const std::string& value) {
  if (analysis::GroupingFromName(value)) return std::nullopt;
  return usageError("bad value for " + std::string(option) + ": '" + value +
                    "' (month, category1..category4, account-to, account-from or currency)");
}

namespace {

void appendName(std::string& out, const analysis::Group& g) {
  switch (g.kind) {
    // Named groups hold codepage-1251 text and are converted to UTF-8; month names are printed as
    // they are.
    case analysis::Group::Kind::Named: out += text::cp1251ToUtf8(g.name); break;
    case analysis::Group::Kind::Month: out += g.name; break;
    case analysis::Group::Kind::None: out += "\xE2\x80\x94"; break;  // "—"
    case analysis::Group::Kind::Other: out += "other"; break;
  }
}

// The tab goes before the amount, so each call adds one column after the name, e.g. 1234.5 becomes
// "\t1234.50".
void appendAmount(std::string& out, double value) {
  char amount[64];
  std::snprintf(amount, sizeof amount, "%.2f", value);
  out += '\t';
  out += amount;
}

}  // namespace

void printTotalsBy(TDM& dm, std::int32_t currency, const std::string& grouping) {
  const analysis::GroupTotals totals = analysis::TotalsByGroup(dm, currency, *analysis::GroupingFromName(grouping));
  std::string out;
  for (const analysis::Group& g : totals.groups) {
    appendName(out, g);
    appendAmount(out, g.amount);
    out += '\n';
  }
  write(stdout, out);
}

void printSplitBy(TDM& dm, std::int32_t currency, const std::string& grouping) {
  const analysis::GroupTotals totals = analysis::TotalsByGroup(dm, currency, *analysis::GroupingFromName(grouping));
  std::string out;
  double income = 0, expense = 0;
  for (const analysis::Group& g : analysis::EveryMonth(totals.groups)) {
    appendName(out, g);
    appendAmount(out, g.income);
    appendAmount(out, g.expense);
    appendAmount(out, g.net());
    out += '\n';
    income += g.income;
    expense += g.expense;
  }
  // The total line sums the income and expense of the printed lines, and its net is income minus
  // expense of those sums, e.g. 100.00 and 30.00 give 70.00.
  out += "total";
  appendAmount(out, income);
  appendAmount(out, expense);
  appendAmount(out, income - expense);
  out += '\n';
  write(stdout, out);
}

}  // namespace quillet::cli
