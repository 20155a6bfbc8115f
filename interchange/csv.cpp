// CSV: one row per transaction with the store's own values, names decoded.
#include <array>
#include <optional>
#include <utility>

#include "interchange/formats.h"
#include "interchange/textout.h"

namespace quillet::interchange {
namespace {

using namespace std::string_view_literals;

using Fields = std::unordered_map<std::int32_t, std::string>;

// Every name of a table as its field, quoted once for all the rows that name it.
template <typename Rows, typename Name>
Fields fieldsOf(const Rows& rows, Name name) {
  // Rows for which name returns nullopt are left out, and on a duplicate ID emplace keeps the
  // first name. Each name is quoted once here, so every row that uses it only appends the stored
  // field.
  Fields fields;
  for (const auto& row : rows)
    if (const auto named = name(row)) fields.emplace(named->first, CsvField(named->second));
  return fields;
}
// A plain ID-to-name table: every entry becomes a field.
Fields fieldsOf(const std::unordered_map<std::int32_t, std::string>& names) {
  return fieldsOf(names, [](const auto& n) { return std::optional(std::pair(n.first, std::string_view(n.second))); });
}

// Static, so the reference field returns for a missing ID stays valid after the call.
const std::string kNone;

// Empty for an ID the table lacks.
const std::string& field(const Fields& fields, std::int32_t id) {
  const auto it = fields.find(id);
  return it == fields.end() ? kNone : it->second;
}

}  // namespace

void WriteCsv(const Book& book, TextOut& sink) {
  // About 240 bytes per row and 256 for the header; TextOut reserves this only when it keeps the
  // text whole.
  sink.expect(book.entries.size() * 240 + 256);
  std::string& out = sink.text();
  out += "date,from account,to account,amount,currency,own rate,income";
  for (std::size_t i = 0; i < 4; ++i) {
    out += ',';
    // An unnamed category list gets a header made from its number counted from 1, e.g. the third
    // is "Category 3".
    AppendCsvField(out, book.listNames[i].empty() ? "Category " + std::to_string(i + 1) : book.listNames[i]);
  }
  out += ",balance type,remind type,receipt,billable,cleared,notes\r\n";
  // Accounts as the grid shows them: none for no account or one the table lacks.
  const Fields accounts = fieldsOf(book.accounts, [](const BookAccount& a) {
    // ID 0 or an account the table lacks gets no field, so its column stays empty.
    return a.id != 0 && a.known ? std::optional(std::pair(a.id, std::string_view(a.name))) : std::nullopt;
  });
  const Fields currencies = fieldsOf(book.currencies, [](const auto& c) {
    return std::optional(std::pair(c.first, std::string_view(c.second.name)));
  });
  std::array<Fields, 4> categories;
  for (std::size_t i = 0; i < 4; ++i) categories[i] = fieldsOf(book.categories[i]);
  const Fields balanceTypes = fieldsOf(book.balanceTypes), remindTypes = fieldsOf(book.remindTypes);
  for (const Entry& e : book.entries) {
    AppendIsoDateTime(out, e.dateParts);
    out += ',';
    out += field(accounts, e.accFrom);
    out += ',';
    out += field(accounts, e.accTo);
    out += ',';
    // Rounded to whole cents and written with two decimals, e.g. 12.5 is 1250 cents and prints as
    // 12.50.
    out += Money(CentsOf(e.amount)).text();
    out += ',';
    out += field(currencies, e.currency);
    out += ',';
    if (e.ownCurrency) out += RateText(e.ownRate);
    // The literal carries the column's leading comma; the cleared one below also carries the comma
    // before notes.
    out += e.income ? ",yes"sv : ",no"sv;
    for (std::size_t i = 0; i < 4; ++i) {
      out += ',';
      out += field(categories[i], e.category[i]);
    }
    out += ',';
    out += field(balanceTypes, e.balanceType);
    out += ',';
    out += field(remindTypes, e.remindType);
    out += e.receipt ? ",yes"sv : ",no"sv;
    out += e.billable ? ",yes"sv : ",no"sv;
    out += e.cleared ? ",yes,"sv : ",no,"sv;
    AppendCsvField(out, e.notes);
    out += "\r\n"sv;
    // Lets a taker receive the text only at row ends.
    sink.recordDone();
  }
}

}  // namespace quillet::interchange
