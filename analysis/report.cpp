/*
 * Writes the Transaction view as a report in one of two layouts: tab-and-semicolon text, or quoted
 * comma-separated cells. WriteReport fixes the order of output: header row, data rows, a line for
 * each filter condition that is on, then the total footer. WriteStandaloneReport builds the
 * ReportSource callbacks (columns, labels, values, footer) from the data module and a FilterState,
 * and then hands them to WriteReport.
 */
#include "analysis/report.h"

#include <charconv>
#include <cstdint>

#include "analysis/rowsout.h"
#include "store/balancetotal.h"
#include "store/datamodule.h"
#include "text/codepage.h"

namespace quillet::analysis {

// ---------------------------------------------------------------- ReportWriter

void ReportWriter::put(std::string_view text) {
  // Each bare '\n' becomes "\r\n", while an existing "\r\n" is left alone. Because last_ persists
  // between calls, a '\r' ending one put and a '\n' starting the next still yield a single CR. For
  // example, put("a\nb") writes "a\r\nb".
  std::string out;
  out.reserve(text.size() + 8);
  for (char c : text) {
    if (c == '\n' && last_ != '\r') out.push_back('\r');
    out.push_back(c);
    last_ = c;
  }
  std::fwrite(out.data(), 1, out.size(), out_);
}

void ReportWriter::cell(std::string_view text) {
  // In the text layout, cell("5") writes "\t5;"; in the other layout it writes "\"5\",".
  if (layout_ == ReportLayout::Text) {
    put("\t");
    put(text);
    put(";");
  } else {
    put("\"");
    put(text);
    put("\",");
  }
}

void ReportWriter::headerCell(std::string_view title) { cell(title); }
void ReportWriter::endHeader() { put("\n\n"); }
void ReportWriter::dataCell(std::string_view text) { cell(text); }
void ReportWriter::endRow() { put("\n"); }
void ReportWriter::endData() { put("\n\n"); }

void ReportWriter::filterLine(std::string_view label, std::string_view value) {
  if (layout_ == ReportLayout::Text) {
    put(label);
    put(": ");
    put(value);
    put("\n");
  } else {
    put("\"");
    put(label);
    put(":\",\"");
    put(value);
    put("\"\n");
  }
}

void ReportWriter::footer(std::string_view caption, std::string_view total, std::string_view currency) {
  if (layout_ == ReportLayout::Text) {
    put("\n\n");
    put(caption);
    put(" ");
    put(total);
    put(" ");
    put(currency);
    put("\n");
  } else {
    put("\n\n\"");
    put(caption);
    put("\",\"");
    put(total);
    put("\",\"");
    put(currency);
    put("\"\n");
  }
}

// ---------------------------------------------------------------- the report

std::string ReportCellText(const TField& field, const Formats& formats) {
  std::string s = FieldText(field, formats);
  // Text and Memo values pass through text::cp1251ToUtf8; every other type is returned as
  // FieldText formats it.
  if (field.DataType() == FieldType::Text || field.DataType() == FieldType::Memo) return text::cp1251ToUtf8(s);
  return s;
}

namespace {

// Batch mode of one view for a scope, switched off on every path.
class ViewBatch {
 public:
  explicit ViewBatch(TKADaoTable& view) : view_(view) { view_.F_SetBatchMode(true); }
  // Batch mode is switched off even when an exception leaves the scope. Copying is deleted, so
  // only one object switches it off.
  ~ViewBatch() { view_.F_SetBatchMode(false); }
  ViewBatch(const ViewBatch&) = delete;
  ViewBatch& operator=(const ViewBatch&) = delete;

 private:
  TKADaoTable& view_;
};

}  // namespace

void WriteReport(ReportWriter& writer, TKADaoTable& view, const ReportSource& source, const Formats& formats) {
  {
    // The guard lasts to the end of the block, so batch mode stays on through the filter lines and
    // the footer, not only the row walk.
    const ViewBatch batch(view);
    for (const ReportColumn& c : source.columns) writer.headerCell(c.title);
    writer.endHeader();
    // This moves the view's current row, which is left at Eof when the walk ends.
    view.First();
    while (!view.Eof()) {
      // A column without a field still writes an empty cell, so data rows stay aligned with the
      // header.
      for (const ReportColumn& c : source.columns) writer.dataCell(c.field ? ReportCellText(*c.field, formats) : "");
      writer.endRow();
      view.Next();
    }
    writer.endData();
    const FilterState state = source.conditions();
    // Filter lines follow kReportLineOrder, not condition number order, and only conditions that
    // are on are written.
    for (int condition : kReportLineOrder)
      if (state.isOn(condition)) writer.filterLine(source.label(condition), source.value(condition));
    const std::array<std::string, 3> footer = source.footer();
    writer.footer(footer[0], footer[1], footer[2]);
  }
}

// ---------------------------------------------------------------- without the window

const std::vector<DesignedColumn>& DesignedTransactionColumns() {
  static const std::vector<DesignedColumn> columns = {
      {"FADD", "Income"},
      {"DATE", "Date/Time"},
      {"AccountToName", "To account"},
      {"AccountFromName", "From account"},
      {"AMOUNT", "Amount"},
      {"CurrencyName", "Currency"},
      {"NOTES", "Notes"},
      {"Category1Name", "Category 1"},
      {"Category2Name", "Category 2"},
      {"Category3Name", "Category 3"},
      {"Category4Name", "Category 4"},
      {"FRECEIPT", "Is receipt"},
      {"FBILLABLE", "Is billable"},
      {"FCLEARED", "Is cleared"},
      {"FMIRROR", "Mirror"},
      {"BalanceTypeName", "Balance"},
      {"FREMIND", "Remind"},
      {"RemindTypeName", "Remind by"},
      {"FOWNCURRENCY", "Has own rate"},
      {"CURRENCY_RATE", "Own rate"},
  };
  return columns;
}

std::string TotalText(float total) {
  // '.' whatever the C library's locale.
  char buf[64];
  // Fixed notation with two decimals and no thousands separator: for example, 1234.5f gives
  // "1234.50".
  const auto written = std::to_chars(buf, buf + sizeof buf, static_cast<double>(total), std::chars_format::fixed, 2);
  return std::string(buf, written.ptr);
}

namespace {

// The NAME of the row whose ID is the value, as a lookup box shows it.
std::string shownName(const TKADaoTable& list, const Variant& id) {
  // An empty identifier gives empty text without any lookup.
  if (id.isEmpty()) return {};
  return text::cp1251ToUtf8(list.Lookup("ID", id, "NAME").toText());
}

}  // namespace

void WriteStandaloneReport(ReportWriter& writer, TDM& dm, const FilterState& state, std::int32_t totalCurrency,
                           const Formats& formats, Unconverted* unconverted) {
  // Column titles: the designed ones, the category columns named by the custom names.
  std::vector<std::pair<std::string, std::string>> titles;
  // Titles keep the designed column order; titleOf returns an empty string for a field that is not
  // among them.
  for (RowsColumn& c : DesignedGridColumns("Transaction", &dm)) titles.emplace_back(std::move(c.fieldName), std::move(c.title));
  auto titleOf = [&](const char* field) {
    for (const auto& [f, t] : titles)
      if (f == field) return t;
    return std::string();
  };

  ReportSource source;
  const auto visible = FilteredColumnVisibility(state, false);
  for (const auto& [field, title] : titles) {
    // A column is shown unless the visibility list names it as hidden; when a field is listed more
    // than once, the last entry decides.
    bool shown = true;
    for (const ColumnVisibility& v : visible)
      if (field == v.fieldName) shown = v.visible;
    if (shown) source.columns.push_back({title, dm.Transaction->FindField(field)});
  }
  // These callbacks capture locals by reference, which works only because WriteReport calls them
  // before this function returns.
  source.conditions = [&] { return state; };
  source.label = [&](int c) {
    if (c == kDateFrom) return std::string(kFromCaption);
    if (c == kDateTo) return std::string(kToCaption);
    return titleOf(Conditions()[static_cast<std::size_t>(c)].gridColumn);
  };
  // The array is indexed by condition number below kValueConditions. A null entry would be
  // dereferenced by shownName, so only conditions answered before that call (the date ones) may
  // have one.
  const TKADaoTable* lists[kValueConditions] = {dm.Account.get(),   dm.Account.get(),   nullptr,
                                                nullptr,            dm.Category1.get(), dm.Category2.get(),
                                                dm.Category3.get(), dm.Category4.get(), dm.Currency.get()};
  source.value = [&](int c) -> std::string {
    if (c >= kValueConditions) {
      // Yes/no conditions sit at kValueConditions and above. For example, kValueConditions + 1
      // reads yesNo[1], and an index outside 0..2 gives empty text.
      const int index = state.yesNo[static_cast<std::size_t>(c - kValueConditions)];
      return index >= 0 && index < 3 ? kYesNoTexts[static_cast<std::size_t>(index)] : "";
    }
    const Variant& v = state.value[static_cast<std::size_t>(c)];
    // As the date edit shows it: the time of day too, when the day count has one.
    if (c == kDateFrom || c == kDateTo) return ValueText(v, FieldType::DateTime, formats);
    return shownName(*lists[c], v);
  };
  source.footer = [&]() -> std::array<std::string, 3> {
    // The total is computed only when the footer is written, after the rows. The unconverted
    // pointer goes straight to BalanceTotalIn.
    return {kTotalCaption, TotalText(BalanceTotalIn(dm, totalCurrency, unconverted)),
            shownName(*dm.Currency, Variant::fromInteger(totalCurrency))};
  };
  WriteReport(writer, *dm.Transaction, source, formats);
}

}  // namespace quillet::analysis
