// QIF: every account's register, a transfer written once on each side so that each
// register is whole, as QIF importers expect.
#include "interchange/formats.h"
#include "interchange/textout.h"

namespace quillet::interchange {

std::string WriteQif(const Book& book) {
  const std::vector<std::string> names = AccountNames(book, MendQifName);
  const auto sides = SidesByAccount(book);
  std::string out;
  out.reserve(book.entries.size() * 120 + book.accounts.size() * 64);
  for (std::size_t a = 0; a < book.accounts.size(); ++a) {
    out += "!Account\nN";
    out += names[a];
    out += "\nTBank\n";
    if (!book.accounts[a].notes.empty()) {
      out += 'D';
      out += OneLine(book.accounts[a].notes);
      out += '\n';
    }
    out += "^\n!Type:Bank\n";
    for (const Side& s : sides[a]) {
      const Entry& e = book.entries[s.entry];
      const std::string amount = CentsText(s.cents);
      out += 'D';
      out += QifDate(e.date);
      out += "\nT";
      out += amount;
      out += "\nU";
      out += amount;
      out += '\n';
      if (e.sides.flow == Flow::Transfer) {
        const std::size_t other = book.accountIndex(s.otherSide ? e.sides.account : e.sides.other);
        out += 'P';
        out += names[other];
        out += "\nL[";
        out += names[other];
        out += "]\n";
      } else {
        const std::string& first = book.categoryName(0, e.category[0]);
        const std::string& second = book.categoryName(1, e.category[1]);
        if (!first.empty()) {
          out += 'P';
          out += OneLine(first);
          out += '\n';
        }
        if (!first.empty() || !second.empty()) {
          out += 'L';
          out += MendQifName(first);
          if (!first.empty() && !second.empty()) out += ':';
          out += MendQifName(second);
          out += '\n';
        }
      }
      if (!e.notes.empty()) {
        out += 'M';
        out += OneLine(e.notes);
        out += '\n';
      }
      if (e.cleared) out += "C*\n";
      out += "^\n";
    }
  }
  return out;
}

}  // namespace quillet::interchange
