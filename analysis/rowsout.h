#pragma once
// A view's rows written out as the grids show them: comma-separated values (RFC 4180),
// tab-separated text, or an HTML table. Texts are UTF-8, handheld texts decoded from the
// handheld's code page; the first line (row) holds the column titles.
#include <string>
#include <string_view>
#include <vector>

#include "store/fieldtext.h"

namespace quillet {
class TDM;
class TField;
class TKADaoTable;
}  // namespace quillet

namespace quillet::analysis {

enum class RowsLayout { CommaSeparated, TabSeparated, Html };

// One written column: the view's field and its title (UTF-8).
struct RowsColumn {
  std::string fieldName;
  std::string title;
};

// What a cell of the row shows, UTF-8: the field's display text, memos whole.
std::string RowCellText(const TField& field, int row, const Formats& formats);

// The rows of the view from first to last (in the view's order) under the columns' titles.
// A column whose field the view lacks stays empty. The view's current row does not move.
std::string RowsText(const TKADaoTable& view, const std::vector<RowsColumn>& columns, const Formats& formats,
                     RowsLayout layout);

// The columns a grid of the table shows by design (field names and English titles), in
// their designed order; empty for a table without a grid. Given the store, the transaction
// grid's category columns carry the custom category names, as the window titles them.
std::vector<RowsColumn> DesignedGridColumns(const std::string& table, const TDM* dm = nullptr);

}  // namespace quillet::analysis
