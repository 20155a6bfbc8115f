#pragma once
// The four finance formats, each written from a book into a text: whole, or handed on in
// pieces as it is written (to the file, so that a large text is never held at once).
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "interchange/book.h"

namespace quillet::interchange {

enum class Format { Qif, Ofx, Csv, Journal };

// "qif", "ofx", "csv", "journal".
const char* FormatName(Format format);
std::optional<Format> FormatFromName(std::string_view name);
// The transaction columns (EntryColumns) the format writes: a book read with only these
// writes the same text as one read whole.
unsigned EntryColumnsOf(Format format);

// Where a writer writes: a text that, with a taker, is handed on in pieces of about
// kPiece bytes at the end of a record, else kept whole.
class TextOut {
 public:
  using Taker = std::function<void(std::string_view piece)>;
  static constexpr std::size_t kPiece = 256 * 1024;

  explicit TextOut(Taker taker = {});
  std::string& text() { return text_; }  // what is written and not yet handed on
  // The whole text's size as the writer foresees it: reserved when it is kept whole.
  void expect(std::size_t bytes);
  // At the end of each record.
  void recordDone() {
    if (taker_ && text_.size() >= kPiece) handOn();
  }
  // Hands on what is left.
  void finish();
  std::size_t size() const { return handedOn_ + text_.size(); }  // bytes written so far

 private:
  void handOn();

  Taker taker_;
  std::string text_;
  std::size_t handedOn_ = 0;
};

// QIF: an !Account block per account with its register under !Type:Bank; dates D/M/Y.
void WriteQif(const Book& book, TextOut& out);
// OFX 2.1.1 (XML): one bank statement per account.
void WriteOfx(const Book& book, TextOut& out);
// CSV (RFC 4180, UTF-8, CR LF): a header, then one row per transaction.
void WriteCsv(const Book& book, TextOut& out);
// hledger/ledger journal: declarations, opening balances, one entry per transaction.
void WriteJournal(const Book& book, TextOut& out);

void Write(const Book& book, Format format, TextOut& out);
// The whole text.
std::string Write(const Book& book, Format format);
std::string WriteQif(const Book& book);
std::string WriteOfx(const Book& book);
std::string WriteCsv(const Book& book);
std::string WriteJournal(const Book& book);

// ---- shared by the writers

// The amount of one side in the entry's currency, signed from that account's point of view.
struct Side {
  std::size_t entry;
  std::int64_t cents;
  bool otherSide;  // the receiving side of a transfer
};
// Per account (in book order), the sides that touch it, in store order.
std::vector<std::vector<Side>> SidesByAccount(const Book& book);

// Account names made unique and non-empty, mended by `mend`; in book order. An empty name
// becomes "Account <ID>"; a name used before gets " (<ID>)".
std::vector<std::string> AccountNames(const Book& book, std::string (*mend)(std::string_view));

// The payee of an entry: the other account's name for a transfer side, otherwise the first
// category list's name (empty when none).
const std::string& PayeeOf(const Book& book, const Entry& entry, bool otherSide);

}  // namespace quillet::interchange
