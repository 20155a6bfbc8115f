/*
 * Maps each format to its name and the transaction columns it writes, sends a book to the right
 * writer, and implements TextOut. With a taker, TextOut hands its text on once recordDone finds at
 * least kPiece bytes, and finish hands on the rest. Without a taker it keeps the whole text, which
 * the string overloads then move out. The helpers below turn entries into signed sides per
 * account, give accounts unique names and pick an entry's payee for the writers.
 */
#include "interchange/formats.h"

#include <unordered_set>

#include "interchange/textout.h"

namespace quillet::interchange {
namespace {

// Rows of kFormats must follow the enum's order: FormatName and EntryColumnsOf index the table by
// the enum's value.
struct FormatInfo {
  Format format;
  const char* name;
  unsigned columns;  // what of a transaction the format writes beside what every one does
};
// A stand-in account takes its currency from the transaction: OFX names it.
constexpr FormatInfo kFormats[] = {
    {Format::Qif, "qif", kEntrySecondCategory | kEntryCleared},
    {Format::Ofx, "ofx", kEntryId | kEntryCurrency},
    {Format::Csv, "csv", kAllEntryColumns},
    {Format::Journal, "journal", kEntryId | kEntryCurrency | kEntryOwnRate | kEntrySecondCategory | kEntryCleared},
};

}  // namespace

const char* FormatName(Format format) { return kFormats[static_cast<int>(format)].name; }

unsigned EntryColumnsOf(Format format) { return kFormats[static_cast<int>(format)].columns; }

// Exact, case-sensitive match, so "CSV" gives nullopt.
std::optional<Format> FormatFromName(std::string_view name) {
  for (const FormatInfo& f : kFormats)
    if (name == f.name) return f.format;
  return std::nullopt;
}

TextOut::TextOut(Taker taker) : taker_(std::move(taker)) {
  // With kPiece at 256 KiB this reserves 320 KiB, room for the record that carries the text past
  // kPiece.
  if (taker_) text_.reserve(kPiece + kPiece / 4);  // a piece and the record that ends it
}

void TextOut::expect(std::size_t bytes) {
  // With a taker the text is cleared piece by piece, so reserving the whole size would only waste
  // memory.
  if (!taker_) text_.reserve(bytes);
}

void TextOut::finish() {
  if (taker_ && !text_.empty()) handOn();
}

void TextOut::handOn() {
  taker_(text_);
  // Counted before clearing, so size() stays the total written.
  handedOn_ += text_.size();
  text_.clear();
}

void Write(const Book& book, Format format, TextOut& out) {
  switch (format) {
    case Format::Qif: return WriteQif(book, out);
    case Format::Ofx: return WriteOfx(book, out);
    case Format::Csv: return WriteCsv(book, out);
    case Format::Journal: return WriteJournal(book, out);
  }
}

std::string Write(const Book& book, Format format) {
  TextOut out;
  Write(book, format, out);
  return std::move(out.text());
}
std::string WriteQif(const Book& book) { return Write(book, Format::Qif); }
std::string WriteOfx(const Book& book) { return Write(book, Format::Ofx); }
std::string WriteCsv(const Book& book) { return Write(book, Format::Csv); }
std::string WriteJournal(const Book& book) { return Write(book, Format::Journal); }

// Each side goes to the list at its account's position in book.accounts. The paying side is signed
// from its own view: income positive, expense and transfer negative. A transfer also adds its
// receiving side, positive. E.g. a 10.00 transfer puts -1000 under accountAt and +1000, marked
// otherSide, under otherAt.
std::vector<std::vector<Side>> SidesByAccount(const Book& book) {
  std::vector<std::vector<Side>> sides(book.accounts.size());
  for (std::size_t i = 0; i < book.entries.size(); ++i) {
    const Entry& e = book.entries[i];
    const std::int64_t cents = CentsOf(e.amount);
    const std::int64_t own = e.sides.flow == Flow::Income ? cents : -cents;
    sides[e.accountAt].push_back({i, own, false});
    if (e.sides.flow == Flow::Transfer) sides[e.otherAt].push_back({i, cents, true});
  }
  return sides;
}

std::vector<std::string> AccountNames(const Book& book, std::string (*mend)(std::string_view)) {
  std::vector<std::string> names;
  std::unordered_set<std::string> used;
  for (const BookAccount& a : book.accounts) {
    std::string name = mend(a.name);
    if (name.empty()) name = "Account " + std::to_string(a.id);
    // E.g. two accounts named "Cash" with IDs 3 and 7 become "Cash" and "Cash (7)".
    if (used.count(name)) name += " (" + std::to_string(a.id) + ")";
    used.insert(name);
    names.push_back(std::move(name));
  }
  return names;
}

const std::string& PayeeOf(const Book& book, const Entry& entry, bool otherSide) {
  if (entry.sides.flow == Flow::Transfer)
    return book.accounts[otherSide ? entry.accountAt : entry.otherAt].name;
  return book.categoryName(0, entry.category[0]);
}

}  // namespace quillet::interchange
