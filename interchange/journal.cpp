// hledger/ledger journal. Asset accounts are the handheld's accounts, income and expense
// accounts their categories (first and second list); each transaction is one balanced entry
// in its own currency. An opening entry per account makes the account's balance in its own
// currency come out as its stored amount.
#include <set>

#include "interchange/formats.h"
#include "interchange/textout.h"

namespace quillet::interchange {
namespace {

constexpr const char* kOpening = "equity:opening balances";
constexpr const char* kFullSemicolon = "\xEF\xBC\x9B";  // U+FF1B
constexpr const char* kFullBar = "\xEF\xBD\x9C";        // U+FF5C

// A commodity symbol: bare when it is letters only, otherwise quoted (quotes inside become
// apostrophes, which neither reader allows there).
std::string commodity(const std::string& name) {
  bool bare = !name.empty();
  for (const char c : name)
    if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'))) bare = false;
  if (bare || name.empty()) return name;
  std::string out = "\"";
  for (const char c : OneLine(name)) out += c == '"' ? '\'' : c;
  out += '"';
  return out;
}

// An entry's description: ";" would start a comment and "|" split payee from note.
std::string description(const std::string& text) {
  std::string out;
  for (const char c : OneLine(text)) {
    if (c == ';') out += kFullSemicolon;
    else if (c == '|') out += kFullBar;
    else out += c;
  }
  return out;
}

std::string categoryAccount(const Book& book, const Entry& e) {
  std::string name = e.sides.flow == Flow::Income ? "income" : "expenses";
  for (int list = 0; list < 2; ++list) {
    const std::string& segment = book.categoryName(list, e.category[static_cast<std::size_t>(list)]);
    if (segment.empty()) continue;
    name += ':';
    name += MendJournalName(segment);
  }
  return name;
}

void posting(std::string& out, const std::string& account, std::int64_t cents, const std::string& symbol,
             const std::string& price = {}) {
  out += "    ";
  out += account;
  out += "  ";
  out += CentsText(cents);
  if (!symbol.empty()) {
    out += ' ';
    out += symbol;
  }
  out += price;
  out += '\n';
}

}  // namespace

std::string WriteJournal(const Book& book) {
  std::vector<std::string> assets = AccountNames(book, MendJournalName);
  for (std::string& a : assets) a = "assets:" + a;
  const auto sides = SidesByAccount(book);

  std::set<std::string> categories;
  std::vector<std::string> categoryOf(book.entries.size());
  for (std::size_t i = 0; i < book.entries.size(); ++i) {
    if (book.entries[i].sides.flow == Flow::Transfer) continue;
    categoryOf[i] = categoryAccount(book, book.entries[i]);
    categories.insert(categoryOf[i]);
  }

  // The price of an own-rate income or expense: its cost in the total's currency.
  const auto home = book.currencies.find(book.homeCurrency);
  const bool priced = home != book.currencies.end() && home->second.rate >= 0.0001;
  const std::string homeSymbol = priced ? commodity(home->second.name) : std::string();

  std::string out;
  out.reserve(book.entries.size() * 200 + book.accounts.size() * 200);
  out += "; Quillet Desktop transactions for hledger and ledger\n\n";
  for (const std::string& a : assets) out += "account " + a + "\n";
  for (const std::string& c : categories) out += "account " + c + "\n";
  out += "account ";
  out += kOpening;
  out += "\n\n";

  // Opening balances on the day of the first transaction, before it.
  double first = 0.0;
  for (std::size_t i = 0; i < book.entries.size(); ++i)
    if (i == 0 || book.entries[i].date < first) first = book.entries[i].date;
  bool openingWritten = false;
  for (std::size_t a = 0; a < book.accounts.size(); ++a) {
    const BookAccount& account = book.accounts[a];
    if (!account.known) continue;
    std::int64_t moved = 0;
    for (const Side& s : sides[a])
      if (book.entries[s.entry].currency == account.currency) moved += s.cents;
    if (!openingWritten) {
      out += IsoDate(first) + " * Opening balances\n";
      openingWritten = true;
    }
    posting(out, assets[a], CentsOf(account.amount) - moved, commodity(book.currencyName(account.currency)));
  }
  if (openingWritten) {
    out += "    ";
    out += kOpening;
    out += "\n\n";
  }

  for (std::size_t i = 0; i < book.entries.size(); ++i) {
    const Entry& e = book.entries[i];
    const std::int64_t cents = CentsOf(e.amount);
    const std::string symbol = commodity(book.currencyName(e.currency));
    out += IsoDate(e.date);
    out += e.cleared ? " * (" : " (";
    out += std::to_string(e.id);
    out += ") ";
    out += description(PayeeOf(book, e, false));
    if (!e.notes.empty()) {
      out += "  ; ";
      out += OneLine(e.notes);
    }
    out += '\n';
    const std::string& account = assets[book.accountIndex(e.sides.account)];
    switch (e.sides.flow) {
      case Flow::Transfer:
        posting(out, assets[book.accountIndex(e.sides.other)], cents, symbol);
        posting(out, account, -cents, symbol);
        break;
      case Flow::Income:
      case Flow::Expense: {
        const std::int64_t own = e.sides.flow == Flow::Income ? cents : -cents;
        if (priced && e.ownCurrency && e.currency != book.homeCurrency && cents != 0) {
          // "@@" takes the total cost unsigned; the posting's sign gives it its side.
          std::int64_t cost = CentsOf(e.amount * e.ownRate / home->second.rate);
          if (cost < 0) cost = -cost;
          posting(out, account, own, symbol, " @@ " + CentsText(cost) + " " + homeSymbol);
          posting(out, categoryOf[i], own < 0 ? cost : -cost, homeSymbol);
        } else {
          posting(out, account, own, symbol);
          posting(out, categoryOf[i], -own, symbol);
        }
        break;
      }
    }
    out += '\n';
  }
  return out;
}

}  // namespace quillet::interchange
