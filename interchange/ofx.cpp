// OFX 2.1.1: one bank statement per account, every transaction side of it with a stable
// FITID made from the transaction's ID (and its side for a transfer).
#include <algorithm>

#include "interchange/formats.h"
#include "interchange/textout.h"

namespace quillet::interchange {
namespace {

// OFX limits NAME to 32 characters: cut at a character boundary of the UTF-8 text.
std::string_view cut(std::string_view text, std::size_t characters) {
  std::size_t count = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80 && count++ == characters) return text.substr(0, i);
  }
  return text;
}

void openTag(std::string& out, std::string_view tag) {
  out += '<';
  out += tag;
  out += '>';
}
void closeTag(std::string& out, std::string_view tag) {
  out += "</";
  out += tag;
  out += ">\n";
}
void element(std::string& out, std::string_view tag, std::string_view value) {
  openTag(out, tag);
  out += value;
  closeTag(out, tag);
}
// An element whose text is escaped as it is written.
void textElement(std::string& out, std::string_view tag, std::string_view text) {
  openTag(out, tag);
  AppendXmlEscaped(out, text);
  closeTag(out, tag);
}

const char* kStatusOk = "<STATUS>\n<CODE>0</CODE>\n<SEVERITY>INFO</SEVERITY>\n</STATUS>\n";

}  // namespace

std::string WriteOfx(const Book& book) {
  const auto sides = SidesByAccount(book);
  double first = 0.0, last = 0.0;
  for (std::size_t i = 0; i < book.entries.size(); ++i) {
    const double d = book.entries[i].date;
    if (i == 0 || d < first) first = d;
    if (i == 0 || d > last) last = d;
  }
  const std::string start = OfxDateTime(first), end = OfxDateTime(last);

  std::string out;
  out.reserve(book.entries.size() * 300 + book.accounts.size() * 600);
  out += "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"no\"?>\n"
         "<?OFX OFXHEADER=\"200\" VERSION=\"211\" SECURITY=\"NONE\" OLDFILEUID=\"NONE\" NEWFILEUID=\"NONE\"?>\n"
         "<OFX>\n<SIGNONMSGSRSV1>\n<SONRS>\n";
  out += kStatusOk;
  element(out, "DTSERVER", end);
  element(out, "LANGUAGE", "ENG");
  out += "</SONRS>\n</SIGNONMSGSRSV1>\n<BANKMSGSRSV1>\n";
  for (std::size_t a = 0; a < book.accounts.size(); ++a) {
    const BookAccount& account = book.accounts[a];
    out += "<STMTTRNRS>\n";
    element(out, "TRNUID", std::to_string(a + 1));
    out += kStatusOk;
    out += "<STMTRS>\n";
    element(out, "CURDEF", XmlEscaped(book.currencyName(account.currency)));
    out += "<BANKACCTFROM>\n";
    element(out, "BANKID", "QUILLET");
    element(out, "ACCTID", std::to_string(account.id));
    element(out, "ACCTTYPE", "CHECKING");
    out += "</BANKACCTFROM>\n<BANKTRANLIST>\n";
    element(out, "DTSTART", start);
    element(out, "DTEND", end);
    for (const Side& s : sides[a]) {
      const Entry& e = book.entries[s.entry];
      out += "<STMTTRN>\n";
      element(out, "TRNTYPE", e.sides.flow == Flow::Transfer ? "XFER" : e.sides.flow == Flow::Income ? "CREDIT" : "DEBIT");
      element(out, "DTPOSTED", OfxDateTime(e.date));
      element(out, "TRNAMT", CentsText(s.cents));
      std::string fitid = std::to_string(e.id);
      if (e.sides.flow == Flow::Transfer) fitid += s.otherSide ? "-T" : "-F";
      element(out, "FITID", fitid);
      const std::string payee = OneLine(PayeeOf(book, e, s.otherSide));
      const std::string_view name = cut(payee, 32);
      if (!name.empty()) textElement(out, "NAME", name);
      if (!e.notes.empty()) textElement(out, "MEMO", cut(OneLine(e.notes), 255));
      out += "</STMTTRN>\n";
    }
    out += "</BANKTRANLIST>\n<LEDGERBAL>\n";
    element(out, "BALAMT", CentsText(CentsOf(account.amount)));
    element(out, "DTASOF", end);
    out += "</LEDGERBAL>\n</STMTRS>\n</STMTTRNRS>\n";
  }
  out += "</BANKMSGSRSV1>\n</OFX>\n";
  return out;
}

}  // namespace quillet::interchange
