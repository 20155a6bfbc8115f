// rows: a table's rows on standard output in the layout of the grids' Save as, read from the
// store without changing it. The transaction table takes the filter options of total.
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "analysis/filter.h"
#include "analysis/rowsout.h"
#include "cli/commands.h"
#include "cli/common.h"

namespace quillet::cli {

// Every usage check is made before the store is opened read-only, so a usage error never touches
// the store.
int runRows(const Parsed& args) {
  const std::string table = *args.operand;
  // An empty column list from DesignedGridColumns marks an unknown table name.
  if (analysis::DesignedGridColumns(table).empty())
    return usageError("unknown table '" + table +
                      "' (Category1..Category4, Currency, BalanceType, RemindType, CustomNames, Account, Transaction)");
  // Each bool adds 0 or 1, counting the layouts given; with none, the comma-separated layout is
  // used.
  const int layouts = args.has(kRowsCsv) + args.has(kRowsTsv) + args.has(kRowsHtml);
  if (layouts > 1) return usageError("more than one of --csv, --tsv and --html given");
  const analysis::RowsLayout layout = args.has(kRowsTsv)    ? analysis::RowsLayout::TabSeparated
                                      : args.has(kRowsHtml) ? analysis::RowsLayout::Html
                                                            : analysis::RowsLayout::CommaSeparated;
  analysis::FilterState filter;
  const bool filterGiven = readFilterOptions(args, filter);
  if (filterGiven && table != "Transaction") return usageError("the filter options apply to the Transaction table only");

  std::string orderField;
  bool descending = false;
  if (const auto order = args.value(kOrder)) {
    orderField = *order;
    // The last colon splits off the direction: "Amount:desc" orders by Amount descending,
    // "a:b:asc" by "a:b" ascending, "Amount" ascending, and "Amount:up" is a usage error.
    const std::size_t colon = orderField.rfind(':');
    if (colon != std::string::npos) {
      const std::string direction = orderField.substr(colon + 1);
      if (direction != "desc" && direction != "asc") return usageError("bad value for --order: '" + *order + "' (COLUMN[:desc])");
      descending = direction == "desc";
      orderField.resize(colon);
    }
  }

  const std::unique_ptr<OpenStore> store = openStore(args.value(kDb), StoreMode::ReadOnly);
  if (!store) return kExitUsage;
  TDM& dm = *store->dm;
  try {
    TKADaoTable* view = nullptr;
    // Looks among data views 0 to 9 for the one whose table has the operand's name.
    for (int i = 0; i < 10 && !view; ++i)
      if (dm.DataView(i).TableName() == table) view = &dm.DataView(i);
    std::vector<analysis::RowsColumn> columns = analysis::DesignedGridColumns(table, &dm);
    if (table == "Transaction") {
      // Without filter options, the filter state stored in the store is applied, as the window
      // would show it.
      const analysis::FilterState state = filterGiven ? filter : analysis::StoredFilterState(dm);
      analysis::ApplyFilter(*view, analysis::FilterExpression(state));
      // As in the window: the columns of the conditions in force are hidden.
      for (const analysis::ColumnVisibility& v : analysis::FilteredColumnVisibility(state, false))
        if (v.fieldName && !v.visible)
          std::erase_if(columns, [&](const analysis::RowsColumn& c) { return c.fieldName == v.fieldName; });
    }
    if (!orderField.empty()) {
      // The order column is checked against the view only now, inside the try; an unknown one is
      // still a usage error.
      if (!view->FindField(orderField)) return usageError(table + " has no column '" + orderField + "'");
      view->SetOrder(orderField, descending);
    }
    write(stdout, analysis::RowsText(*view, columns, Formats{}, layout));
    // The error state of stdout after the write turns a failed output into kExitFailed.
    return std::ferror(stdout) ? kExitFailed : kExitOk;
  } catch (const std::exception& e) {
    line(stderr, e.what());
    return kExitFailed;
  }
}

}  // namespace quillet::cli
