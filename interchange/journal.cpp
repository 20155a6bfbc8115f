// hledger/ledger journal. Asset accounts are the handheld's accounts, income and expense
// accounts their categories (first and second list); each transaction is one balanced entry
// in its own currency. An opening entry per account makes the account's balance in its own
// currency come out as its stored amount.
#include <map>
#include <set>
#include <tuple>
#include <unordered_map>

#include "interchange/formats.h"
#include "interchange/textout.h"

namespace quillet::interchange {
namespace {

using namespace std::string_view_literals;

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
void appendDescription(std::string& out, std::string_view text, std::string& line) {
  if (!HasAny(text, kControlChars | kJournalReserved)) {
    out += text;
    return;
  }
  text = OneLine(text, line);
  for (const char c : text) {
    if (c == ';') out += kFullSemicolon;
    else if (c == '|') out += kFullBar;
    else out += c;
  }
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

// One posting; a priced one carries its total cost ("@@") in the price's commodity.
void posting(std::string& out, const std::string& account, std::int64_t cents, const std::string& symbol,
             const std::string* priceSymbol = nullptr, std::int64_t cost = 0) {
  out += "    "sv;
  out += account;
  out += "  "sv;
  out += Money(cents).text();
  if (!symbol.empty()) {
    out += ' ';
    out += symbol;
  }
  if (priceSymbol) {
    out += " @@ "sv;
    out += Money(cost).text();
    out += ' ';
    out += *priceSymbol;
  }
  out += '\n';
}

}  // namespace

void WriteJournal(const Book& book, TextOut& sink) {
  std::vector<std::string> assets = AccountNames(book, MendJournalName);
  for (std::string& a : assets) a = "assets:" + a;
  const auto sides = SidesByAccount(book);

  // Each income or expense account named once, for every entry that posts to it.
  std::map<std::tuple<bool, std::int32_t, std::int32_t>, std::string> categoryAccounts;
  std::vector<const std::string*> categoryOf(book.entries.size());
  for (std::size_t i = 0; i < book.entries.size(); ++i) {
    const Entry& e = book.entries[i];
    if (e.sides.flow == Flow::Transfer) continue;
    const auto [at, added] = categoryAccounts.try_emplace({e.sides.flow == Flow::Income, e.category[0], e.category[1]});
    if (added) at->second = categoryAccount(book, e);
    categoryOf[i] = &at->second;
  }
  std::set<std::string> categories;
  for (const auto& named : categoryAccounts) categories.insert(named.second);

  // Each currency's commodity symbol, made once.
  std::unordered_map<std::int32_t, std::string> symbols;
  for (const auto& [id, currency] : book.currencies) symbols.emplace(id, commodity(currency.name));
  const std::string noSymbol;
  const auto symbolOf = [&](std::int32_t currency) -> const std::string& {
    const auto it = symbols.find(currency);
    return it == symbols.end() ? noSymbol : it->second;
  };

  // The price of an own-rate income or expense: its cost in the total's currency.
  const auto home = book.currencies.find(book.homeCurrency);
  const bool priced = home != book.currencies.end() && home->second.rate >= 0.0001;
  const std::string homeSymbol = priced ? commodity(home->second.name) : std::string();

  sink.expect(book.entries.size() * 200 + book.accounts.size() * 200);
  std::string& out = sink.text();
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
    posting(out, assets[a], CentsOf(account.amount) - moved, symbolOf(account.currency));
  }
  if (openingWritten) {
    out += "    ";
    out += kOpening;
    out += "\n\n";
  }

  std::string line;  // a text mended onto one line
  for (std::size_t i = 0; i < book.entries.size(); ++i) {
    const Entry& e = book.entries[i];
    const std::int64_t cents = CentsOf(e.amount);
    const std::string& symbol = symbolOf(e.currency);
    AppendIsoDate(out, e.dateParts);
    out += e.cleared ? " * ("sv : " ("sv;
    out += Number(e.id).text();
    out += ") "sv;
    appendDescription(out, PayeeOf(book, e, false), line);
    if (!e.notes.empty()) {
      out += "  ; "sv;
      out += OneLine(e.notes, line);
    }
    out += '\n';
    const std::string& account = assets[e.accountAt];
    switch (e.sides.flow) {
      case Flow::Transfer:
        posting(out, assets[e.otherAt], cents, symbol);
        posting(out, account, -cents, symbol);
        break;
      case Flow::Income:
      case Flow::Expense: {
        const std::int64_t own = e.sides.flow == Flow::Income ? cents : -cents;
        if (priced && e.ownCurrency && e.currency != book.homeCurrency && cents != 0) {
          // "@@" takes the total cost unsigned; the posting's sign gives it its side.
          std::int64_t cost = CentsOf(e.amount * e.ownRate / home->second.rate);
          if (cost < 0) cost = -cost;
          posting(out, account, own, symbol, &homeSymbol, cost);
          posting(out, *categoryOf[i], own < 0 ? cost : -cost, homeSymbol);
        } else {
          posting(out, account, own, symbol);
          posting(out, *categoryOf[i], -own, symbol);
        }
        break;
      }
    }
    out += '\n';
    sink.recordDone();
  }
}

}  // namespace quillet::interchange
