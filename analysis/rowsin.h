#pragma once
// Rows coming in from the clipboard: the program's own exact form (every stored column of
// the rows, values as stored) and plain tab-separated text as spreadsheets and Copy write it.
// A paste is all or nothing: one store transaction, and a row that does not convert, or
// whose ID the table already holds, refuses the whole paste with its line named.
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "analysis/rowsout.h"
#include "fsutil/error.h"

namespace quillet::analysis {

// The clipboard format of the exact form.
inline constexpr const char* kRowsMimeType = "application/x-quillet-rows";

// A refused paste: why, with the line (1-based) of the clipboard text it concerns.
class PasteError : public Error {
 public:
  enum class Reason {
    CellCount,   // value: the cells of the row; column: how many columns there are
    BadValue,    // value does not convert to the column's type
    ExistingId,  // value: the ID the table (or an earlier row of the paste) holds
    NoFreeId,    // every ID is taken
  };
  PasteError(int line, Reason reason, std::string column, std::string value);
  int line() const { return line_; }
  Reason reason() const { return reason_; }
  const std::string& column() const { return column_; }
  const std::string& value() const { return value_; }

 private:
  int line_;
  Reason reason_;
  std::string column_;
  std::string value_;
};

// The exact form of the given rows of the view: a first line naming the table and its
// columns, then one line per row with every stored value, tagged by kind and escaped.
std::string ExactRowsText(const TKADaoTable& view, const std::vector<int>& rows);
// The table an exact form was taken from; empty when the text is not one.
std::string ExactRowsTable(std::string_view text);

// Tab-separated records; a field that starts with a quote runs to its closing quote ("" is
// a quote), line breaks included. line is where each record starts.
struct TextRecord {
  int line = 0;
  std::vector<std::string> fields;
};
std::vector<TextRecord> SplitTabSeparated(std::string_view text);

// Inserts the rows into the view's table and returns how many. exact: the text is an exact
// form of this table; otherwise it is plain text whose first line may be a header (cells
// matched to the columns' titles or to column names, case-insensitively), else the cells
// follow the columns in order. Plain values convert by the column's type (numbers with "."
// or the user's separator, booleans True/False/1/0/yes/no/да/нет, dates in the short date
// format or YYYY-MM-DD with an optional time); cells of lookup columns are left out. A row
// without an ID gets the next free one. On PasteError or any store error nothing is kept
// and the view is re-read. Otherwise the view holds the new rows: re-read when it has a
// filter or an order, else with the rows at its end, as a re-read would place them.
int PasteRows(TKADaoTable& view, std::string_view text, bool exact, const std::vector<RowsColumn>& columns,
              const Formats& formats);

// Deletes the rows of the view (view row numbers) from its table in one store transaction:
// all of them or, on an error, none (the view is then re-read).
void DeleteRows(TKADaoTable& view, std::vector<int> rows);

// A date-time typed as the short date (and long time) shows it, or as YYYY-MM-DD[ HH:MM[:SS]];
// false when it is neither.
bool ParseDateTimeText(std::string_view text, const Formats& formats, double& dayCount);

}  // namespace quillet::analysis
