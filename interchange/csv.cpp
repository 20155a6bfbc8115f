// CSV: one row per transaction with the store's own values, names decoded.
#include "interchange/formats.h"
#include "interchange/textout.h"

namespace quillet::interchange {
namespace {

const char* yesNo(bool on) { return on ? "yes" : "no"; }

// The account's name as the grid shows it: empty for no account or one the table lacks.
const std::string& accountName(const Book& book, std::int32_t id) {
  static const std::string none;
  const BookAccount* a = id == 0 ? nullptr : book.findAccount(id);
  return a && a->known ? a->name : none;
}

}  // namespace

std::string WriteCsv(const Book& book) {
  std::string out;
  out.reserve(book.entries.size() * 160 + 256);
  out += "date,from account,to account,amount,currency,own rate,income";
  for (std::size_t i = 0; i < 4; ++i) {
    out += ',';
    AppendCsvField(out, book.listNames[i].empty() ? "Category " + std::to_string(i + 1) : book.listNames[i]);
  }
  out += ",balance type,remind type,receipt,billable,cleared,notes\r\n";
  for (const Entry& e : book.entries) {
    out += IsoDateTime(e.date);
    out += ',';
    AppendCsvField(out, accountName(book, e.accFrom));
    out += ',';
    AppendCsvField(out, accountName(book, e.accTo));
    out += ',';
    out += CentsText(CentsOf(e.amount));
    out += ',';
    AppendCsvField(out, book.currencyName(e.currency));
    out += ',';
    if (e.ownCurrency) out += RateText(e.ownRate);
    out += ',';
    out += yesNo(e.income);
    for (std::size_t i = 0; i < 4; ++i) {
      out += ',';
      AppendCsvField(out, book.categoryName(static_cast<int>(i), e.category[i]));
    }
    const auto name = [](const std::unordered_map<std::int32_t, std::string>& names,
                         std::int32_t id) -> const std::string& {
      static const std::string none;
      const auto it = names.find(id);
      return it == names.end() ? none : it->second;
    };
    out += ',';
    AppendCsvField(out, name(book.balanceTypes, e.balanceType));
    out += ',';
    AppendCsvField(out, name(book.remindTypes, e.remindType));
    out += ',';
    out += yesNo(e.receipt);
    out += ',';
    out += yesNo(e.billable);
    out += ',';
    out += yesNo(e.cleared);
    out += ',';
    AppendCsvField(out, e.notes);
    out += "\r\n";
  }
  return out;
}

}  // namespace quillet::interchange
