// rows: a table's rows on standard output in the layout of the grids' Save as, read from the
// store without changing it. The transaction table takes the filter options of total.
#include <cstdio>
#include <memory>
#include <optional>
#include <string>

#include "analysis/filter.h"
#include "analysis/rowsout.h"
#include "cli/commands.h"
#include "cli/common.h"
#include "store/schema.h"

namespace quillet::cli {

int runRows(const Args& args) {
  std::optional<std::string> table;
  std::optional<analysis::RowsLayout> layout;
  std::optional<std::string> order;
  Args rest;  // the store and filter options, read as total reads them
  bool optionsEnded = false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (!optionsEnded && a == "--") {
      optionsEnded = true;
      continue;
    }
    if (optionsEnded || a.empty() || a[0] != '-' || a == "-") {
      if (table) return usageError("more than one table given");
      table = a;
      continue;
    }
    const std::optional<analysis::RowsLayout> chosen = a == "--csv"    ? analysis::RowsLayout::CommaSeparated
                                                       : a == "--tsv"  ? analysis::RowsLayout::TabSeparated
                                                       : a == "--html" ? analysis::RowsLayout::Html
                                                                       : std::optional<analysis::RowsLayout>();
    if (chosen) {
      if (layout) return usageError("more than one layout given");
      layout = chosen;
    } else if (a == "--order") {
      if (order) return usageError("--order given twice");
      if (i + 1 >= args.size() || args[i + 1].empty()) return usageError("--order needs a column");
      order = args[++i];
    } else if (a == "--by" || a == "--total-currency") {
      return usageError("unknown option '" + a + "' for rows");
    } else {
      rest.push_back(a);
      // Every other option of total takes a value, but --all.
      if (a != "--all" && i + 1 < args.size()) rest.push_back(args[++i]);
    }
  }
  if (!table) return usageError("no table given");
  if (analysis::DesignedGridColumns(*table).empty())
    return usageError("unknown table '" + *table + "' (Category1..Category4, Currency, BalanceType, RemindType, "
                      "CustomNames, Account, Transaction)");

  FilterOptions filter;
  if (auto status = parseFilterOptions(rest, "rows", filter)) return *status;
  if (filter.given && *table != "Transaction") return usageError("filter options apply to the Transaction table only");
  std::string orderField;
  bool descending = false;
  if (order) {
    orderField = *order;
    const std::size_t colon = orderField.rfind(':');
    if (colon != std::string::npos) {
      const std::string direction = orderField.substr(colon + 1);
      if (direction != "desc" && direction != "asc") return usageError("bad order '" + *order + "' (COLUMN[:desc])");
      descending = direction == "desc";
      orderField.resize(colon);
    }
  }

  const std::unique_ptr<OpenStore> store = openStore(filter.db, StoreMode::ReadOnly);
  if (!store) return kExitUsage;
  TDM& dm = *store->dm;
  try {
    TKADaoTable* view = nullptr;
    for (int i = 0; i < 10 && !view; ++i)
      if (dm.DataView(i).TableName() == *table) view = &dm.DataView(i);
    if (*table == "Transaction") {
      const analysis::FilterState state = filter.given ? filter.state : analysis::StoredFilterState(dm);
      analysis::ApplyFilter(*view, analysis::FilterExpression(state));
    }
    std::optional<std::vector<int>> rows;
    if (order) {
      if (!view->FindField(orderField)) {
        line(stderr, "quillet-cli: " + *table + " has no column '" + orderField + "'");
        return kExitUsage;
      }
      rows = analysis::RowOrder(*view, orderField, descending);
    }
    write(stdout, analysis::RowsText(*view, analysis::DesignedGridColumns(*table), Formats{},
                                     layout.value_or(analysis::RowsLayout::CommaSeparated), rows ? &*rows : nullptr));
    return std::ferror(stdout) ? kExitFailed : kExitOk;
  } catch (const std::exception& e) {
    line(stderr, e.what());
    return kExitFailed;
  }
}

}  // namespace quillet::cli
