#pragma once
// The four finance formats, each written whole from a book into a text.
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

// QIF: an !Account block per account with its register under !Type:Bank; dates D/M/Y.
std::string WriteQif(const Book& book);
// OFX 2.1.1 (XML): one bank statement per account.
std::string WriteOfx(const Book& book);
// CSV (RFC 4180, UTF-8, CR LF): a header, then one row per transaction.
std::string WriteCsv(const Book& book);
// hledger/ledger journal: declarations, opening balances, one entry per transaction.
std::string WriteJournal(const Book& book);

std::string Write(const Book& book, Format format);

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
