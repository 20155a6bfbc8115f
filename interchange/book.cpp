/*
 * Builds the in-memory Book from the store: reference tables are read through the data module's
 * views into maps keyed by ID, then transactions are walked through a separate view holding only
 * the columns the caller's mask asks for. Each row's values go through a table of per-column
 * readers into a fresh Entry, which Book::settle classifies by the accounts already loaded and
 * completes with account positions. Accounts must therefore be added before any entry, as LoadBook
 * does. Texts that are not plain ASCII go through text::cp1251ToUtf8.
 */
#include "interchange/book.h"

#include <cmath>

#include "store/datamodule.h"
#include "store/schema.h"
#include "store/table.h"
#include "text/codepage.h"

namespace quillet::interchange {
namespace {

// The typed fields' reads: empty reads 0 (false); a text must be a number.
double floatOf(const Variant& v) {
  switch (v.kind()) {
    case Variant::Kind::Empty: return 0.0;
    case Variant::Kind::Integer: return static_cast<double>(v.integer());
    case Variant::Kind::Float: return v.floating();
    case Variant::Kind::Text: return v.toFloat();
  }
  return 0.0;
}

std::int32_t integerOf(const Variant& v) {
  if (v.isEmpty()) return 0;
  const std::int64_t i = v.kind() == Variant::Kind::Integer ? v.integer() : v.toInteger();
  // Only the low 32 bits are kept, so 4294967297 reads as 1.
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(i));
}

// Stored bytes as UTF-8; ASCII (most texts) is the same in both and is kept as it is.
std::string decoded(std::string bytes) {
  if (text::isAscii(bytes)) return bytes;  // moved, not copied
  return text::cp1251ToUtf8(bytes);
}

std::string textOf(const Variant& v) { return decoded(v.toText()); }

int columnOf(const TKADaoTable& view, const char* name) {
  const auto& columns = view.Columns();
  for (std::size_t i = 0; i < columns.size(); ++i)
    if (columns[i].name == name) return static_cast<int>(i);
  // A missing column stops the load with a StoreError naming both the table and the field, for
  // instance "<table>: Field 'RATE' not found".
  throw StoreError(view.Name() + ": Field '" + name + "' not found");
}

// Every row of an ID/NAME table, names decoded.
std::unordered_map<std::int32_t, std::string> namesOf(const TKADaoTable& view) {
  std::unordered_map<std::int32_t, std::string> names;
  const int id = columnOf(view, "ID");
  const int name = columnOf(view, "NAME");
  // emplace keeps the first row for a repeated ID; later rows with that ID are dropped.
  for (int row = 0; row < view.RecordCount(); ++row) names.emplace(integerOf(view.Value(row, id)), textOf(view.Value(row, name)));
  return names;
}

// A static empty name, so the lookups can return a reference even when nothing is found.
const std::string kNoName;

// NaN and infinities become 0, so the writers never see them in amounts or dates.
double finite(double v) { return std::isfinite(v) ? v : 0.0; }

// A transaction column and how an entry takes it; columns 0: every format reads it.
struct EntryColumn {
  const char* name;
  // 0 means the column is always read; otherwise the EntryColumns bits that select it.
  unsigned columns;
  // i is the field's position in the list handed to WalkRows, which LoadBook keeps equal to this
  // reader's position in reads.
  void (*read)(Entry& e, const ViewRow& row, std::size_t i);
};

// clang-format off
const EntryColumn kEntryColumns[] = {
    {"ID", kEntryId, [](Entry& e, const ViewRow& row, std::size_t i) { e.id = row.asInteger(i); }},
    {"ACC_FROM_ID", 0, [](Entry& e, const ViewRow& row, std::size_t i) { e.accFrom = row.asInteger(i); }},
    {"ACC_TO_ID", 0, [](Entry& e, const ViewRow& row, std::size_t i) { e.accTo = row.asInteger(i); }},
    {"AMOUNT", 0, [](Entry& e, const ViewRow& row, std::size_t i) { e.amount = finite(row.asFloat(i)); }},
    {"CURRENCY_ID", kEntryCurrency, [](Entry& e, const ViewRow& row, std::size_t i) { e.currency = row.asInteger(i); }},
    {"CURRENCY_RATE", kEntryOwnRate, [](Entry& e, const ViewRow& row, std::size_t i) { e.ownRate = row.asFloat(i); }},
    {"FOWNCURRENCY", kEntryOwnRate, [](Entry& e, const ViewRow& row, std::size_t i) { e.ownCurrency = row.asBoolean(i); }},
    {"FADD", 0, [](Entry& e, const ViewRow& row, std::size_t i) { e.income = row.asBoolean(i); }},
    {"DATE", 0, [](Entry& e, const ViewRow& row, std::size_t i) { e.date = finite(row.asFloat(i)); }},
    {"REMINDTYPE_ID", kEntryTypes, [](Entry& e, const ViewRow& row, std::size_t i) { e.remindType = row.asInteger(i); }},
    {"BALANCETYPE_ID", kEntryTypes, [](Entry& e, const ViewRow& row, std::size_t i) { e.balanceType = row.asInteger(i); }},
    {"NOTES", 0, [](Entry& e, const ViewRow& row, std::size_t i) {
       // Only text values are decoded; other non-empty values are turned into text as they are,
       // and an empty value leaves notes empty.
       Variant notes = row.value(i);
       if (notes.kind() == Variant::Kind::Text) e.notes = decoded(std::move(notes).takeText());
       else if (!notes.isEmpty()) e.notes = notes.toText();
     }},
    {"FRECEIPT", kEntryMarks, [](Entry& e, const ViewRow& row, std::size_t i) { e.receipt = row.asBoolean(i); }},
    {"FBILLABLE", kEntryMarks, [](Entry& e, const ViewRow& row, std::size_t i) { e.billable = row.asBoolean(i); }},
    {"FCLEARED", kEntryCleared, [](Entry& e, const ViewRow& row, std::size_t i) { e.cleared = row.asBoolean(i); }},
    {"CATEGORY1_ID", 0, [](Entry& e, const ViewRow& row, std::size_t i) { e.category[0] = row.asInteger(i); }},
    {"CATEGORY2_ID", kEntrySecondCategory, [](Entry& e, const ViewRow& row, std::size_t i) { e.category[1] = row.asInteger(i); }},
    {"CATEGORY3_ID", kEntryOtherCategories, [](Entry& e, const ViewRow& row, std::size_t i) { e.category[2] = row.asInteger(i); }},
    {"CATEGORY4_ID", kEntryOtherCategories, [](Entry& e, const ViewRow& row, std::size_t i) { e.category[3] = row.asInteger(i); }},
};
// clang-format on

}  // namespace

const std::string& Book::categoryName(int list, std::int32_t id) const {
  // at() throws std::out_of_range for a list outside 0 to 3, while an unknown id only gives the
  // empty name.
  const auto& names = categories.at(static_cast<std::size_t>(list));
  const auto it = names.find(id);
  return it == names.end() ? kNoName : it->second;
}

const std::string& Book::currencyName(std::int32_t id) const {
  const auto it = currencies.find(id);
  return it == currencies.end() ? kNoName : it->second.name;
}

BookAccount& Book::addAccount(BookAccount account) {
  // A repeated id returns the account already stored and drops the new one's data, so positions
  // once given never change.
  if (const auto it = accountAt_.find(account.id); it != accountAt_.end()) return accounts[it->second];
  accountAt_.emplace(account.id, accounts.size());
  accounts.push_back(std::move(account));
  return accounts.back();
}

void Book::settle(Entry& entry) {
  constexpr std::size_t kNone = static_cast<std::size_t>(-1);
  const auto at = [&](std::int32_t id) {
    const auto it = accountAt_.find(id);
    return it == accountAt_.end() ? kNone : it->second;
  };
  // Positions, not references, are kept, since adding accounts below can reallocate the vector.
  const std::size_t from = at(entry.accFrom), to = at(entry.accTo);
  // An id absent from the index and an account added only because an earlier entry named it both
  // count as not known.
  entry.sides = SidesOf(entry.income, entry.accFrom, entry.accTo, from != kNone && accounts[from].known,
                        to != kNone && accounts[to].known);
  entry.dateParts = DecodeDateTime(entry.date);
  // A side (the from- or the to-account) the accounts lack gets a stand-in.
  const auto place = [&](std::int32_t id) {
    const std::size_t found = id == entry.accFrom ? from : to;
    if (found != kNone) return found;
    BookAccount standIn;
    standIn.id = id;
    standIn.name = id == 0 ? "No account" : "Account " + std::to_string(id);
    standIn.currency = entry.currency;
    standIn.known = false;
    addAccount(std::move(standIn));
    // The new account was appended, so its position is the last one.
    return accounts.size() - 1;
  };
  entry.accountAt = place(entry.sides.account);
  // Only a transfer has a second side to place; for other flows otherAt stays 0.
  if (entry.sides.flow == Flow::Transfer) entry.otherAt = place(entry.sides.other);
}

Book LoadBook(TDM& dm, const std::string& filterExpression, unsigned columns) {
  Book book;
  TKADaoTable* lists[4] = {dm.Category1.get(), dm.Category2.get(), dm.Category3.get(), dm.Category4.get()};
  for (std::size_t i = 0; i < 4; ++i) book.categories[i] = namesOf(*lists[i]);
  book.balanceTypes = namesOf(*dm.BalanceType);
  book.remindTypes = namesOf(*dm.RemindType);
  {
    const TKADaoTable& v = *dm.Currency;
    const int id = columnOf(v, "ID"), name = columnOf(v, "NAME"), rate = columnOf(v, "RATE");
    for (int row = 0; row < v.RecordCount(); ++row)
      book.currencies.emplace(integerOf(v.Value(row, id)),
                              BookCurrency{textOf(v.Value(row, name)), floatOf(v.Value(row, rate))});
  }
  {
    const TKADaoTable& v = *dm.CustomNames;
    const int name = columnOf(v, "NAME");
    // Only the first four rows are used, one per category list; fewer rows leave the remaining
    // names empty.
    for (int row = 0; row < v.RecordCount() && row < 4; ++row)
      book.listNames[static_cast<std::size_t>(row)] = textOf(v.Value(row, name));
  }
  {
    const TKADaoTable& v = *dm.Account;
    const int id = columnOf(v, "ID"), amount = columnOf(v, "AMOUNT"), currency = columnOf(v, "CURRENCY_ID"),
              name = columnOf(v, "NAME"), notes = columnOf(v, "NOTES");
    for (int row = 0; row < v.RecordCount(); ++row) {
      BookAccount a;
      a.id = integerOf(v.Value(row, id));
      a.amount = floatOf(v.Value(row, amount));
      a.currency = integerOf(v.Value(row, currency));
      a.name = textOf(v.Value(row, name));
      a.notes = textOf(v.Value(row, notes));
      book.addAccount(std::move(a));
    }
  }
  // The home currency comes from the first filter row; with no rows it stays 0.
  if (dm.AllFilters->RecordCount() > 0) book.homeCurrency = integerOf(dm.AllFilters->Value(0, columnOf(*dm.AllFilters, "BALANCE_CURRENCY")));

  // The transactions through a view of their own, walked with one statement: the window's
  // views keep their rows and current positions.
  TKADaoTable view(*dm.Database, "ConvertTrans", "Transaction", TableSchema("Transaction").columns);
  view.SetFilter(filterExpression);
  // An empty expression turns filtering off, so every transaction is read.
  view.SetFiltered(!filterExpression.empty());
  std::vector<std::string> fields;
  std::vector<const EntryColumn*> reads;
  for (const EntryColumn& c : kEntryColumns) {
    // Example: columns = kEntryId | kEntryCleared (129) keeps ID, FCLEARED and the seven
    // always-read columns, nine fields in all; every other field of the entry keeps its default.
    if (c.columns != 0 && !(c.columns & columns)) continue;
    fields.emplace_back(c.name);
    reads.push_back(&c);
  }
  view.WalkRows(fields, [&](const ViewRow& row) {
    book.addEntryFilled([&](Entry& e) {
      for (std::size_t i = 0; i < reads.size(); ++i) reads[i]->read(e, row, i);
    });
  });
  return book;
}

}  // namespace quillet::interchange
