/*
 * Writes a view's rows as comma-separated values, tab-separated text or an HTML table. RowsText
 * finds each column's field once, writes the title row and then each view row through cell and
 * endLine, which choose separators, quoting and tags by layout. RowCellText turns a field's
 * display text into UTF-8, decoding text and memo fields from code page 1251. DesignedGridColumns
 * returns a fixed column list for each known table; for Transaction it can retitle the category
 * columns from the CustomNames rows.
 */
#include "analysis/rowsout.h"



#include "analysis/report.h"
#include "store/datamodule.h"
#include "store/table.h"
#include "text/codepage.h"

namespace quillet::analysis {
namespace {

// A cell is quoted only when it holds a comma, quote, CR or LF, and inner quotes are doubled: a"b
// becomes "a""b", while plain text goes out as it is.
void csvCell(std::string& out, std::string_view s) {
  if (s.find_first_of(",\"\r\n") == std::string_view::npos) {
    out += s;
    return;
  }
  out += '"';
  for (char c : s) {
    if (c == '"') out += '"';
    out += c;
  }
  out += '"';
}

// Tabs and line breaks would split the cell: they become blanks, as Copy writes them.
void tsvCell(std::string& out, std::string_view s) {
  for (char c : s) out += c == '\t' || c == '\r' || c == '\n' ? ' ' : c;
}

// Escapes the HTML special characters. A CR LF pair gives one <br> rather than two, because the CR
// case skips the LF that follows it.
void htmlText(std::string& out, std::string_view s) {
  for (std::size_t i = 0; i < s.size(); ++i) {
    const char c = s[i];
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      case '\r':
        if (i + 1 < s.size() && s[i + 1] == '\n') ++i;
        out += "<br>";
        break;
      case '\n': out += "<br>"; break;
      default: out += c;
    }
  }
}

// first only suppresses the separator in the two text layouts; HTML needs none because each cell
// is a th or td element of its own.
void cell(std::string& out, std::string_view s, RowsLayout layout, bool first, bool header) {
  switch (layout) {
    case RowsLayout::CommaSeparated:
      if (!first) out += ',';
      csvCell(out, s);
      break;
    case RowsLayout::TabSeparated:
      if (!first) out += '\t';
      tsvCell(out, s);
      break;
    case RowsLayout::Html:
      out += header ? "<th>" : "<td>";
      htmlText(out, s);
      out += header ? "</th>" : "</td>";
      break;
  }
}

void endLine(std::string& out, RowsLayout layout) {
  switch (layout) {
    // Records end in CR LF here but in LF alone in the tab-separated layout.
    case RowsLayout::CommaSeparated: out += "\r\n"; break;  // RFC 4180
    case RowsLayout::TabSeparated: out += '\n'; break;
    case RowsLayout::Html: out += "</tr>\n"; break;
  }
}

}  // namespace

std::string RowCellText(const TField& field, int row, const Formats& formats) {
  std::string s = field.DisplayTextAt(row, formats);
  // Only text and memo fields are decoded from code page 1251; numbers, dates and booleans are
  // taken as already being UTF-8.
  if (field.DataType() == FieldType::Text || field.DataType() == FieldType::Memo) return text::cp1251ToUtf8(s);
  return s;
}

std::string RowsText(const TKADaoTable& view, const std::vector<RowsColumn>& columns, const Formats& formats,
                     RowsLayout layout) {
  std::vector<const TField*> fields;
  fields.reserve(columns.size());
  // FindField may give null for a field the view lacks, which the row writer later turns into an
  // empty cell.
  for (const RowsColumn& c : columns) fields.push_back(view.FindField(c.fieldName));

  std::string out;
  const bool html = layout == RowsLayout::Html;
  if (html)
    out += "<!DOCTYPE html>\n<html>\n<head><meta charset=\"utf-8\"><title>" + view.TableName() +
           "</title></head>\n<body>\n<table border=\"1\">\n";
  // text is a callable from column index to cell text, so the title row and the data rows share
  // one writer.
  auto row = [&](auto&& text, bool header) {
    if (html) out += "<tr>";
    for (std::size_t c = 0; c < columns.size(); ++c) cell(out, text(c), layout, c == 0, header);
    endLine(out, layout);
  };
  row([&](std::size_t c) -> std::string { return columns[c].title; }, true);
  // An inactive view writes only the title row.
  const int rows = view.Active() ? view.RecordCount() : 0;
  for (int r = 0; r < rows; ++r)
    row([&](std::size_t c) { return fields[c] ? RowCellText(*fields[c], r, formats) : std::string(); }, false);
  if (html) out += "</table>\n</body>\n</html>\n";
  return out;
}

std::vector<RowsColumn> DesignedGridColumns(const std::string& table, const TDM* dm) {
  auto idName = [](const char* title) { return std::vector<RowsColumn>{{"NAME", title}}; };
  if (table == "Transaction") {
    std::vector<RowsColumn> out;
    for (const DesignedColumn& c : DesignedTransactionColumns()) out.push_back({c.fieldName, c.title});
    // The IsEmpty check comes first because the index below falls back to count - 1.
    if (dm && !dm->CustomNames->IsEmpty()) {
      // As the grid titles them: with fewer than four names the last one names the rest too.
      const int count = dm->CustomNames->RecordCount();
      for (int n = 0; n < 4; ++n) {
        // For example, with two custom names Category1Name gets the first name, and Category2Name,
        // Category3Name and Category4Name all get the second.
        const std::string name = text::cp1251ToUtf8(dm->CustomNamesNAME->ValueAt(n < count ? n : count - 1).toText());
        const std::string field = "Category" + std::to_string(n + 1) + "Name";
        for (RowsColumn& c : out)
          if (c.fieldName == field) c.title = name;
      }
    }
    return out;
  }
  if (table == "Account")
    return {{"FTOTAL", "Add to total"}, {"NAME", "Name"},     {"AMOUNT", "Amount"},
            {"CurrencyName", "Currency"}, {"FACTIVE", "Active"}, {"NOTES", "Notes"}};
  if (table == "Currency") return {{"NAME", "Currency name"}, {"RATE", "Exchange rate"}};
  if (table == "Category1" || table == "Category2" || table == "Category3" || table == "Category4")
    return idName("Category name");
  if (table == "BalanceType") return {{"ID", "ID"}, {"NAME", "BalanceTypeName"}};
  if (table == "RemindType") return {{"ID", "ID"}, {"NAME", "RemindTypeName"}};
  if (table == "CustomNames") return idName("NAME");
  // Tables without a designed grid give no columns.
  return {};
}

}  // namespace quillet::analysis
