// QIF: every account's register, a transfer written once on each side so that each
// register is whole, as QIF importers expect.
#include "interchange/formats.h"
#include "interchange/textout.h"

namespace quillet::interchange {

using namespace std::string_view_literals;

void WriteQif(const Book& book, TextOut& sink) {
  // Mended with MendQifName, so a name written inside L[...] keeps no QIF-reserved character.
  const std::vector<std::string> names = AccountNames(book, MendQifName);
  const auto sides = SidesByAccount(book);
  sink.expect(book.entries.size() * 240 + book.accounts.size() * 64);
  std::string& out = sink.text();
  std::string line;  // a text mended onto one line
  for (std::size_t a = 0; a < book.accounts.size(); ++a) {
    out += "!Account\nN"sv;
    out += names[a];
    out += "\nTBank\n"sv;
    if (!book.accounts[a].notes.empty()) {
      out += 'D';
      out += OneLine(book.accounts[a].notes, line);
      out += '\n';
    }
    // ^ ends the account block; the register's records follow under !Type:Bank.
    out += "^\n!Type:Bank\n"sv;
    for (const Side& s : sides[a]) {
      const Entry& e = book.entries[s.entry];
      // Signed from this register's side and written both as T and as U.
      const Money amount(s.cents);
      out += 'D';
      AppendQifDate(out, e.dateParts);
      out += "\nT"sv;
      out += amount.text();
      out += "\nU"sv;
      out += amount.text();
      out += '\n';
      if (e.sides.flow == Flow::Transfer) {
        // A transfer names the account on the far side of this register, both as payee and as the
        // L[...] transfer target.
        const std::string& other = names[s.otherSide ? e.accountAt : e.otherAt];
        out += 'P';
        out += other;
        out += "\nL["sv;
        out += other;
        out += "]\n"sv;
      } else {
        const std::string& first = book.categoryName(0, e.category[0]);
        const std::string& second = book.categoryName(1, e.category[1]);
        if (!first.empty()) {
          out += 'P';
          out += OneLine(first, line);
          out += '\n';
        }
        // L gives first:second, with the colon only when both lists have a name, so a lone
        // second-list name stands without one.
        if (!first.empty() || !second.empty()) {
          out += 'L';
          AppendQifName(out, first);
          if (!first.empty() && !second.empty()) out += ':';
          AppendQifName(out, second);
          out += '\n';
        }
      }
      if (!e.notes.empty()) {
        out += 'M';
        out += OneLine(e.notes, line);
        out += '\n';
      }
      // C* marks the record cleared.
      if (e.cleared) out += "C*\n"sv;
      out += "^\n"sv;
      // Hands the text on only at a record's end.
      sink.recordDone();
    }
  }
}

}  // namespace quillet::interchange
