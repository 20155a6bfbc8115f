#pragma once
// What the finance formats are written from: the reference tables with their names decoded
// from the handheld's code page (UTF-8), and the chosen transactions in store order.
// Read once from the store; the writers never touch it.
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "interchange/flow.h"
#include "store/datetime.h"

namespace quillet {
class TDM;
}

namespace quillet::interchange {

struct BookAccount {
  std::int32_t id = 0;
  std::string name;   // UTF-8
  std::string notes;  // UTF-8
  double amount = 0.0;
  std::int32_t currency = 0;
  bool known = true;  // false: a transaction names it but the Account table does not hold it
};

struct BookCurrency {
  std::string name;  // UTF-8
  double rate = 0.0;
};

struct Entry {
  std::int32_t id = 0;
  std::int32_t accFrom = 0, accTo = 0;
  double amount = 0.0;
  std::int32_t currency = 0;
  bool ownCurrency = false;
  double ownRate = 0.0;
  bool income = false;
  double date = 0.0;  // day count
  DateTimeParts dateParts;  // the date decoded (by Book::addEntry)
  std::int32_t remindType = 0, balanceType = 0;
  std::array<std::int32_t, 4> category{};
  bool receipt = false, billable = false, cleared = false;
  std::string notes;  // UTF-8
  FlowSides sides;
  // Positions in Book::accounts of sides.account and sides.other (a transfer's); by Book::addEntry.
  std::size_t accountAt = 0, otherAt = 0;
};

struct Book {
  std::vector<BookAccount> accounts;  // store order; accounts only transactions name come last
  std::unordered_map<std::int32_t, BookCurrency> currencies;
  std::array<std::unordered_map<std::int32_t, std::string>, 4> categories;
  std::unordered_map<std::int32_t, std::string> balanceTypes, remindTypes;
  std::array<std::string, 4> listNames;  // the user's names of the four category lists
  std::int32_t homeCurrency = 0;         // the total's currency (the filter row's)
  std::vector<Entry> entries;

  // Position in accounts; every account an entry's sides name is there.
  std::size_t accountIndex(std::int32_t id) const { return accountAt_.at(id); }
  const BookAccount& account(std::int32_t id) const { return accounts[accountIndex(id)]; }
  const BookAccount* findAccount(std::int32_t id) const {
    const auto it = accountAt_.find(id);
    return it == accountAt_.end() ? nullptr : &accounts[it->second];
  }
  // Empty when unknown.
  const std::string& categoryName(int list, std::int32_t id) const;
  const std::string& currencyName(std::int32_t id) const;

  // Adds an account (or finds it), keeping the index; used while loading and by tests.
  BookAccount& addAccount(BookAccount account);
  // Classifies the entry by the accounts added so far, decodes its date, and adds a
  // stand-in account for any side the table lacks.
  void addEntry(Entry entry) {
    entries.push_back(std::move(entry));
    settle(entries.back());
  }
  // The same for an entry that `fill` fills in place.
  template <typename Fill>
  void addEntryFilled(Fill&& fill) {
    fill(entries.emplace_back());
    settle(entries.back());
  }

 private:
  void settle(Entry& entry);

  std::unordered_map<std::int32_t, std::size_t> accountAt_;
};

// The transaction columns a reading takes beside those every format writes (the accounts,
// amount, income mark, date, first category and notes). A format asks for what it writes;
// an entry's fields of the columns not read stay 0.
enum EntryColumns : unsigned {
  kEntryId = 1,
  kEntryCurrency = 2,
  kEntryOwnRate = 4,          // FOWNCURRENCY, CURRENCY_RATE
  kEntrySecondCategory = 8,
  kEntryOtherCategories = 16,  // the third and fourth lists
  kEntryTypes = 32,           // remind and balance types
  kEntryMarks = 64,           // receipt, billable
  kEntryCleared = 128,
  kAllEntryColumns = 255,
};

// Reads the book: the reference tables, and the transactions that match the filter
// expression (every transaction when it is empty), in store order. Raises the engine's
// error for an expression it cannot read. The store is not written.
Book LoadBook(TDM& dm, const std::string& filterExpression, unsigned columns = kAllEntryColumns);

}  // namespace quillet::interchange
