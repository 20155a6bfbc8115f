// OFX 2.1.1: one bank statement per account, every transaction side of it with a stable
// FITID made from the transaction's ID (and its side for a transfer).
#include <algorithm>

#include "interchange/formats.h"
#include "interchange/textout.h"

namespace quillet::interchange {
namespace {

using namespace std::string_view_literals;

// OFX limits NAME to 32 characters: cut at a character boundary of the UTF-8 text.
std::string_view cut(std::string_view text, std::size_t characters) {
  if (text.size() <= characters) return text;  // never more characters than bytes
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
// An element of a text on one line, cut to its limit and escaped; none for an empty text.
void lineElement(std::string& out, std::string_view open, std::string_view close, std::string_view text,
                 std::size_t characters, std::string& line) {
  if (text.size() <= characters && !HasAny(text, kControlChars | kXmlSpecial)) {  // most texts: as they stand
    if (text.empty()) return;
    out += open;
    out += text;
    out += close;
    return;
  }
  text = cut(OneLine(text, line), characters);
  if (text.empty()) return;
  out += open;
  AppendXmlEscaped(out, text);
  out += close;
}

const char* kStatusOk = "<STATUS>\n<CODE>0</CODE>\n<SEVERITY>INFO</SEVERITY>\n</STATUS>\n";

}  // namespace

void WriteOfx(const Book& book, TextOut& sink) {
  const auto sides = SidesByAccount(book);
  double first = 0.0, last = 0.0;
  for (std::size_t i = 0; i < book.entries.size(); ++i) {
    const double d = book.entries[i].date;
    if (i == 0 || d < first) first = d;
    if (i == 0 || d > last) last = d;
  }
  const std::string start = OfxDateTime(first), end = OfxDateTime(last);

  sink.expect(book.entries.size() * 600 + book.accounts.size() * 600);
  std::string& out = sink.text();
  std::string line;  // a text mended onto one line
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
      out += "<STMTTRN>\n<TRNTYPE>"sv;
      out += e.sides.flow == Flow::Transfer ? "XFER"sv : e.sides.flow == Flow::Income ? "CREDIT"sv : "DEBIT"sv;
      out += "</TRNTYPE>\n<DTPOSTED>"sv;
      AppendOfxDateTime(out, e.dateParts);
      out += "</DTPOSTED>\n<TRNAMT>"sv;
      out += Money(s.cents).text();
      out += "</TRNAMT>\n<FITID>"sv;
      out += Number(e.id).text();
      if (e.sides.flow == Flow::Transfer) out += s.otherSide ? "-T"sv : "-F"sv;
      out += "</FITID>\n"sv;
      lineElement(out, "<NAME>"sv, "</NAME>\n"sv, PayeeOf(book, e, s.otherSide), 32, line);
      lineElement(out, "<MEMO>"sv, "</MEMO>\n"sv, e.notes, 255, line);
      out += "</STMTTRN>\n"sv;
      sink.recordDone();
    }
    out += "</BANKTRANLIST>\n<LEDGERBAL>\n";
    element(out, "BALAMT", CentsText(CentsOf(account.amount)));
    element(out, "DTASOF", end);
    out += "</LEDGERBAL>\n</STMTRS>\n</STMTTRNRS>\n";
  }
  out += "</BANKMSGSRSV1>\n</OFX>\n";
}

}  // namespace quillet::interchange
