// The finance formats written from small books built here: the flow rule, the shared text
// pieces, and each format's exact text for a transfer, an income and an own-rate expense.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string_view>

#include "interchange/flow.h"
#include "interchange/formats.h"
#include "interchange/textout.h"
#include "store/datetime.h"

namespace quillet::interchange {
namespace {

// Each row gives the from and to ids, whether each is the user's, and the income mark, then the
// flow, account and other side that SidesOf must return; the rows show that two own accounts make
// a transfer from the from-account to the to-account whatever the mark, that otherwise the mark
// alone picks income or expense, and that other is 0 unless the flow is a transfer.
TEST(FlowRule, TheRegisterOfEachSide) {
  // from, to, whether each is an account of the user, the Income mark.
  const struct {
    std::int32_t from, to;
    bool fromOwn, toOwn, income;
    Flow flow;
    std::int32_t account, other;
  } cases[] = {
      {0, 3, false, true, true, Flow::Income, 3, 0},   // income into the to-account
      {3, 0, true, false, false, Flow::Expense, 3, 0},  // expense out of the from-account
      {3, 4, true, true, false, Flow::Transfer, 3, 4},
      {3, 4, true, true, true, Flow::Transfer, 3, 4},  // two own accounts move money whatever the mark
      {3, 3, true, true, false, Flow::Transfer, 3, 3},
      {3, 9, true, false, false, Flow::Expense, 3, 0},  // 9 is no account of the user
      {9, 3, false, true, false, Flow::Expense, 3, 0},  // paid from the only own account named
      {3, 9, true, false, true, Flow::Income, 3, 0},
      {9, 8, false, false, true, Flow::Income, 8, 0},   // neither is the user's: the one named
      {9, 0, false, false, true, Flow::Income, 9, 0},
      {0, 0, false, false, false, Flow::Expense, 0, 0},
  };
  // A row with one own side puts that side in account, as {9, 3} does; with neither own, the to id
  // is used when it is nonzero and the from id otherwise, as {9, 8} and {9, 0} show.
  for (const auto& c : cases) {
    const FlowSides s = SidesOf(c.income, c.from, c.to, c.fromOwn, c.toOwn);
    EXPECT_EQ(s.flow, c.flow) << c.from << "->" << c.to << " " << c.income;
    EXPECT_EQ(s.account, c.account) << c.from << "->" << c.to;
    EXPECT_EQ(s.other, c.other) << c.from << "->" << c.to;
  }
}

// Each amount goes through CentsOf and back out as text with two decimals: floats widened to
// double round to the nearest cent, halves round away from zero, a negative amount that rounds to
// zero prints without a sign, magnitudes past 10000000000000.00 (infinity included) are held at
// it, and NaN prints as 0.00.
TEST(TextPieces, MoneyInCents) {
  const struct {
    double amount;
    const char* text;
  } cases[] = {
      {static_cast<double>(0.1f), "0.10"},  // 0.100000001490116 as the handheld stores it
      {static_cast<double>(12.35f), "12.35"},
      {-12.5, "-12.50"},
      {-0.004, "0.00"},  // never "-0.00"
      {0.125, "0.13"},   // half away from zero
      {-0.125, "-0.13"},
      {1234567.75, "1234567.75"},
      {1e20, "10000000000000.00"},  // held at the bound
      {-1e20, "-10000000000000.00"},
      {std::numeric_limits<double>::quiet_NaN(), "0.00"},
      {std::numeric_limits<double>::infinity(), "10000000000000.00"},
  };
  for (const auto& c : cases) EXPECT_EQ(CentsText(CentsOf(c.amount)), c.text) << c.amount;
  // RateText prints the widened float 92.1f as "92.1" rather than its longer double expansion, and
  // prints zero with no decimals.
  EXPECT_EQ(RateText(static_cast<double>(92.1f)), "92.1");
  EXPECT_EQ(RateText(0.0), "0");
}

TEST(TextPieces, Dates) {
  // One moment, 2002-08-09 14:15:30, is written in each form: ISO date, ISO date and time,
  // day/month/year for QIF, and digits only for OFX.
  const double day = EncodeDateTime(2002, 8, 9, 14, 15, 30);
  EXPECT_EQ(IsoDate(day), "2002-08-09");
  EXPECT_EQ(IsoDateTime(day), "2002-08-09T14:15:30");
  EXPECT_EQ(QifDate(day), "09/08/2002");
  EXPECT_EQ(OfxDateTime(day), "20020809141530");
  // Date value 0.0 is 30 December 1899, so an empty date prints as that day.
  EXPECT_EQ(QifDate(0.0), "30/12/1899");  // an empty date
}

// QIF swaps each of ':', '[', ']' and '/' for its fullwidth form; the journal form swaps only ':'
// and turns the second of two blanks, and a blank at either end, into U+2002 while keeping single
// blanks. In both, a tab or a line break (CR, LF or CRLF) becomes one blank.
TEST(TextPieces, NamesMendedReversibly) {
  const struct {
    const char* name;
    const char* qif;
    const char* journal;
  } cases[] = {
      {"Food", "Food", "Food"},
      {"a:b", "a\uFF1Ab", "a\uFF1Ab"},
      {"[Bank]", "\uFF3BBank\uFF3D", "[Bank]"},
      {"Car/Fuel", "Car\uFF0FFuel", "Car/Fuel"},
      {"two  blanks", "two  blanks", "two \u2002blanks"},  // two blanks would end a journal account name
      {" edge ", " edge ", "\u2002edge\u2002"},
      {"line\r\nbreak", "line break", "line break"},
      {"tab\there", "tab here", "tab here"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(MendQifName(c.name), c.qif) << c.name;
    EXPECT_EQ(MendJournalName(c.name), c.journal) << c.name;
  }
  // CRLF counts as one break, so each separator here gives a single blank.
  EXPECT_EQ(OneLine("first\r\nsecond\nthird\rfourth"), "first second third fourth");
}

TEST(TextPieces, CsvAndXmlQuoting) {
  EXPECT_EQ(CsvField("plain"), "plain");
  // A field is quoted only when it holds a comma, a quote or a line break; inner quotes are
  // doubled, and line breaks stay inside the quotes.
  EXPECT_EQ(CsvField("a,b"), "\"a,b\"");
  EXPECT_EQ(CsvField("say \"hi\""), "\"say \"\"hi\"\"\"");
  EXPECT_EQ(CsvField("two\r\nlines"), "\"two\r\nlines\"");
  EXPECT_EQ(CsvField(""), "");
  // Each of &, <, > and " becomes its entity.
  EXPECT_EQ(XmlEscaped("<a & \"b\">"), "&lt;a &amp; &quot;b&quot;&gt;");
}

// HasAny takes a text and a bit set of character classes; each row pairs a set with a plain
// predicate naming the bytes it must find, and a union of classes is checked against the union of
// predicates.
TEST(TextPieces, ReservedCharactersFoundAnywhere) {
  using Holds = std::function<bool(unsigned char)>;
  // Control means bytes below 0x20 and DEL, so the NUL byte counts.
  const Holds control = [](unsigned char b) { return b < 0x20 || b == 0x7F; };
  const auto among = [](std::string_view chars) -> Holds {
    // The b != 0 test keeps the NUL byte out of every listed set.
    return [chars](unsigned char b) { return b != 0 && chars.find(static_cast<char>(b)) != std::string_view::npos; };
  };
  const auto either = [](Holds a, Holds b) -> Holds { return [a, b](unsigned char c) { return a(c) || b(c); }; };
  const struct {
    unsigned classes;
    Holds holds;
  } cases[] = {
      {kControlChars, control},
      {kXmlSpecial, among("&<>\"")},
      {kCsvSpecial, among(",\"\r\n")},
      {kQifReserved, among(":[]/")},
      {kJournalReserved, among(";|")},
      {kControlChars | kXmlSpecial, either(control, among("&<>\""))},
      {kControlChars | kQifReserved, either(control, among(":[]/"))},
      {kControlChars | kJournalReserved, either(control, among(";|"))},
      {kCsvSpecial | kJournalReserved, either(among(",\"\r\n"), among(";|"))},
  };
  // Every byte at every place of texts shorter than, as long as and longer than a word.
  for (const auto& c : cases) {
    // Mismatches are counted but only the first is described, so a broken class gives one short
    // message.
    int wrong = 0;
    std::string first;
    for (int b = 0; b < 256; ++b) {
      // Lengths around 8 and 16 put the planted byte inside and at both ends of such stretches; 1
      // and 30 cover a lone byte and a long text.
      for (const std::size_t length : {1u, 7u, 8u, 9u, 15u, 16u, 17u, 30u}) {
        for (std::size_t at = 0; at < length; ++at) {
          std::string text(length, 'x');
          // Every other byte is 'x', which is in no class, so only the planted byte can make
          // HasAny true.
          text[at] = static_cast<char>(b);
          if (HasAny(text, c.classes) == c.holds(static_cast<unsigned char>(b))) continue;
          if (wrong++ == 0)
            first = "byte " + std::to_string(b) + " at " + std::to_string(at) + " of " + std::to_string(length);
        }
      }
    }
    EXPECT_EQ(wrong, 0) << "classes " << c.classes << ", first: " << first;
    // Empty text, and plain words with digits, blanks and a full stop, hold nothing from any
    // tested class.
    EXPECT_FALSE(HasAny("", c.classes));
    EXPECT_FALSE(HasAny("plain words 42 of them. ok", c.classes));
  }
}

// Two accounts in roubles and dollars; a transfer, an income and an expense with an own
// rate, and one expense from an account the table does not hold.
Book smallBook() {
  Book b;
  // Currency 1, roubles at rate 1.0, is the home currency the journal prices in.
  b.currencies = {{1, {"RUB", 1.0}}, {2, {"US dollar", 90.0}}};
  b.homeCurrency = 1;
  // Category id 3 holds ']', ':' and '/', so each writer's name mending shows in its output.
  b.categories[0] = {{1, "Food"}, {2, "Pay"}, {3, "Bad]:/Name"}};
  b.categories[1] = {{1, "Family"}};
  // The third list has an empty name, which the CSV header shows as "Category 3".
  b.listNames = {"Kind", "Who", "", "Place"};
  b.balanceTypes = {{1, "Cash"}};
  // No entry below sets a remind type, and each CSV row shows "Never", the name of id 0.
  b.remindTypes = {{0, "Never"}};
  // Wallet's notes hold a CRLF, which QIF writes as one blank in its D line.
  b.addAccount({1, "Wallet", "cash\r\nonly", 100.0, 1, true});
  b.addAccount({2, "Dollars", "", 50.0, 2, true});
  Entry transfer;
  transfer.id = 10;
  transfer.accFrom = 1;
  transfer.accTo = 2;
  transfer.amount = 30.0;
  transfer.currency = 1;
  transfer.date = EncodeDateTime(2024, 3, 5, 9, 0, 0);
  transfer.cleared = true;
  // A cleared transfer of 30 roubles from Wallet to Dollars.
  b.addEntry(transfer);
  Entry pay;
  pay.id = 11;
  pay.accTo = 1;
  pay.income = true;
  pay.amount = 200.0;
  pay.currency = 1;
  // Id 2 in list 0 and id 1 in list 1 give "Pay:Family" in QIF and the journal.
  pay.category = {2, 1, 0, 0};
  pay.date = EncodeDateTime(2024, 3, 1, 12, 30, 0);
  // The CRLF, comma and quotes make CSV quote the notes, while the other formats fold them onto
  // one line.
  pay.notes = "March\r\npay, \"net\"";
  b.addEntry(pay);
  Entry food;
  food.id = 12;
  food.accFrom = 2;
  food.amount = 2.5;
  food.currency = 2;
  // An own rate of 100 prices the 2.50 dollars at 250.00 roubles in the journal.
  food.ownCurrency = true;
  food.ownRate = 100.0;
  food.category = {1, 0, 0, 0};
  food.date = EncodeDateTime(2024, 3, 6, 18, 0, 0);
  b.addEntry(food);
  Entry lost;
  lost.id = 13;
  // Account 9 is never added, so the writers that list accounts make one named "Account 9".
  lost.accFrom = 9;
  lost.amount = 1.0;
  lost.currency = 1;
  lost.category = {3, 0, 0, 0};
  lost.date = EncodeDateTime(2024, 3, 7, 0, 0, 0);
  b.addEntry(lost);
  return b;
}

TEST(Writers, QifRegistersWithTransfersOnBothSides) {
  // Each account gets a !Account block and its register; the transfer shows in both registers with
  // opposite signs and the other account in brackets, with C* marking it cleared. The L line
  // carries the mended category name, while the P line keeps the name as stored.
  EXPECT_EQ(WriteQif(smallBook()),
            "!Account\nNWallet\nTBank\nDcash only\n^\n!Type:Bank\n"
            "D05/03/2024\nT-30.00\nU-30.00\nPDollars\nL[Dollars]\nC*\n^\n"
            "D01/03/2024\nT200.00\nU200.00\nPPay\nLPay:Family\nMMarch pay, \"net\"\n^\n"
            "!Account\nNDollars\nTBank\n^\n!Type:Bank\n"
            "D05/03/2024\nT30.00\nU30.00\nPWallet\nL[Wallet]\nC*\n^\n"
            "D06/03/2024\nT-2.50\nU-2.50\nPFood\nLFood\n^\n"
            "!Account\nNAccount 9\nTBank\n^\n!Type:Bank\n"
            "D07/03/2024\nT-1.00\nU-1.00\nPBad]:/Name\nLBad\uFF3D\uFF1A\uFF0FName\n^\n");
}

TEST(Writers, JournalBalancedWithOpeningBalancesAndOwnRatePrices) {
  // Accounts are declared first; the cleared transfer gets '*', the income's notes follow ';' on
  // one line, the own-rate expense carries its rouble total after @@, and the opening entry takes
  // 2024-03-01, the earliest entry date.
  EXPECT_EQ(WriteJournal(smallBook()),
            "; Quillet Desktop transactions for hledger and ledger\n\n"
            "account assets:Wallet\naccount assets:Dollars\naccount assets:Account 9\n"
            "account expenses:Bad]\uFF1A/Name\naccount expenses:Food\naccount income:Pay:Family\n"
            "account equity:opening balances\n\n"
            // Wallet: 100 - (-30 + 200); Dollars: 50 - (-2.50), its roubles left aside.
            "2024-03-01 * Opening balances\n"
            "    assets:Wallet  -70.00 RUB\n"
            "    assets:Dollars  52.50 \"US dollar\"\n"
            "    equity:opening balances\n\n"
            "2024-03-05 * (10) Dollars\n"
            "    assets:Dollars  30.00 RUB\n"
            "    assets:Wallet  -30.00 RUB\n\n"
            "2024-03-01 (11) Pay  ; March pay, \"net\"\n"
            "    assets:Wallet  200.00 RUB\n"
            "    income:Pay:Family  -200.00 RUB\n\n"
            "2024-03-06 (12) Food\n"
            "    assets:Dollars  -2.50 \"US dollar\" @@ 250.00 RUB\n"
            "    expenses:Food  250.00 RUB\n\n"
            "2024-03-07 (13) Bad]:/Name\n"
            "    assets:Account 9  -1.00 RUB\n"
            "    expenses:Bad]\uFF1A/Name  1.00 RUB\n\n");
}

TEST(Writers, OfxStatementsWithStableIds) {
  const std::string ofx = WriteOfx(smallBook());
  EXPECT_EQ(ofx.rfind("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"no\"?>\n<?OFX OFXHEADER=\"200\" VERSION=\"211\"", 0), 0u);
  // The transfer appears in each account's statement, with FITID 10-F on the from side and 10-T on
  // the to side, while other entries use their id alone; Wallet's ledger balance is its stored
  // 100.00, dated at the last entry.
  const struct {
    const char* piece;
  } pieces[] = {
      {"<CURDEF>RUB</CURDEF>\n<BANKACCTFROM>\n<BANKID>QUILLET</BANKID>\n<ACCTID>1</ACCTID>"},
      {"<CURDEF>US dollar</CURDEF>\n<BANKACCTFROM>\n<BANKID>QUILLET</BANKID>\n<ACCTID>2</ACCTID>"},
      {"<TRNTYPE>XFER</TRNTYPE>\n<DTPOSTED>20240305090000</DTPOSTED>\n<TRNAMT>-30.00</TRNAMT>\n<FITID>10-F</FITID>\n<NAME>Dollars</NAME>"},
      {"<TRNTYPE>XFER</TRNTYPE>\n<DTPOSTED>20240305090000</DTPOSTED>\n<TRNAMT>30.00</TRNAMT>\n<FITID>10-T</FITID>\n<NAME>Wallet</NAME>"},
      {"<TRNTYPE>CREDIT</TRNTYPE>\n<DTPOSTED>20240301123000</DTPOSTED>\n<TRNAMT>200.00</TRNAMT>\n<FITID>11</FITID>\n<NAME>Pay</NAME>\n<MEMO>March pay, &quot;net&quot;</MEMO>"},
      {"<TRNTYPE>DEBIT</TRNTYPE>\n<DTPOSTED>20240306180000</DTPOSTED>\n<TRNAMT>-2.50</TRNAMT>\n<FITID>12</FITID>"},
      {"<LEDGERBAL>\n<BALAMT>100.00</BALAMT>\n<DTASOF>20240307000000</DTASOF>"},
      {"<DTSTART>20240301123000</DTSTART>\n<DTEND>20240307000000</DTEND>"},
  };
  for (const auto& p : pieces) EXPECT_NE(ofx.find(p.piece), std::string::npos) << p.piece;
  std::size_t statements = 0;
  // Each search restarts one byte past the last match, so the count is the number of statements:
  // one per account, Account 9 included.
  for (std::size_t at = 0; (at = ofx.find("<STMTRS>", at)) != std::string::npos; ++at) ++statements;
  EXPECT_EQ(statements, 3u);
}

TEST(Writers, CsvOneRowPerTransaction) {
  // Rows end with CRLF; the from and to columns are empty where an id is 0 or names no account in
  // the book, an own rate shows as plain "100", and the notes field is quoted with doubled quotes.
  EXPECT_EQ(WriteCsv(smallBook()),
            "date,from account,to account,amount,currency,own rate,income,Kind,Who,Category 3,Place,"
            "balance type,remind type,receipt,billable,cleared,notes\r\n"
            "2024-03-05T09:00:00,Wallet,Dollars,30.00,RUB,,no,,,,,,Never,no,no,yes,\r\n"
            "2024-03-01T12:30:00,,Wallet,200.00,RUB,,yes,Pay,Family,,,,Never,no,no,no,\"March\r\npay, \"\"net\"\"\"\r\n"
            "2024-03-06T18:00:00,Dollars,,2.50,US dollar,100,no,Food,,,,,Never,no,no,no,\r\n"
            "2024-03-07T00:00:00,,,1.00,RUB,,no,Bad]:/Name,,,,,Never,no,no,no,\r\n");
}

TEST(Writers, HandedOnInPiecesAsTheWholeText) {
  // 6000 copies of the income entry make each format's text long enough to be handed on in several
  // pieces.
  Book book = smallBook();
  const Entry first = book.entries[1];
  for (int i = 0; i < 6000; ++i) {
    Entry e = first;
    e.id = 100 + i;
    e.notes = "note " + std::to_string(i);
    book.addEntry(e);
  }
  for (const Format f : {Format::Qif, Format::Ofx, Format::Csv, Format::Journal}) {
    std::vector<std::size_t> pieces;
    std::string joined;
    // The sink records each piece's size and joins the pieces; each piece must end at a line
    // break, so no record is split between two calls.
    TextOut out([&](std::string_view piece) {
      pieces.push_back(piece.size());
      joined += piece;
      EXPECT_EQ(piece.back(), '\n') << "a piece ends with a record";
    });
    Write(book, f, out);
    // finish hands on the last piece before the joined text is compared.
    out.finish();
    EXPECT_EQ(joined, Write(book, f)) << FormatName(f);
    // size() counts every byte handed on, so it must equal the joined length.
    EXPECT_EQ(out.size(), joined.size()) << FormatName(f);
    ASSERT_GT(pieces.size(), 1u) << FormatName(f);
    // Every piece but the last is at least kPiece bytes long.
    for (std::size_t i = 0; i + 1 < pieces.size(); ++i) EXPECT_GE(pieces[i], TextOut::kPiece) << FormatName(f);
  }
}

TEST(Writers, FormatNames) {
  // Each format's name reads back as the same format.
  for (const Format f : {Format::Qif, Format::Ofx, Format::Csv, Format::Journal})
    EXPECT_EQ(FormatFromName(FormatName(f)), f);
  // The upper-case "QIF" is not accepted, and neither is an empty name.
  EXPECT_EQ(FormatFromName("QIF"), std::nullopt);
  EXPECT_EQ(FormatFromName(""), std::nullopt);
}

}  // namespace
}  // namespace quillet::interchange
