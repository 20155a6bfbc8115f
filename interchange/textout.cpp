/*
 * Shared formatting for the writers: amounts in cents, integers, rates, fixed-width date texts,
 * and mending of text for each format's reserved characters. HasAny tests eight bytes at a time
 * for bytes of the requested classes. The mending functions therefore pass a text through
 * unchanged in the common case and only walk it byte by byte after a hit. Dates are assembled in a
 * small fixed buffer from a table of two-digit pairs.
 */
#include "interchange/textout.h"

#include <array>
#include <charconv>
#include <cmath>
#include <cstring>

namespace quillet::interchange {
namespace {

// 1e15 cents is far inside the int64 range, so the cast in CentsOf is always defined.
constexpr double kMaxCents = 1e15;

// Each is the UTF-8 of the character named beside it; all its bytes are 0x80 or above, so none
// falls in a reserved class.
const char* kFullColon = "\xEF\xBC\x9A";    // U+FF1A
const char* kFullOpen = "\xEF\xBC\xBB";     // U+FF3B
const char* kFullClose = "\xEF\xBC\xBD";    // U+FF3D
const char* kFullSlash = "\xEF\xBC\x8F";    // U+FF0F
const char* kEnSpace = "\xE2\x80\x82";      // U+2002

// kOnes times n puts n in every byte. In below, a byte under n borrows and turns its top bit on,
// and & ~word drops bytes whose top bit was set already. Only zero or nonzero is meaningful. holds
// xors with c, so a byte equal to c becomes 0 and tests below 1.
constexpr std::uint64_t kOnes = 0x0101010101010101ULL;

// Nonzero when one of the word's eight bytes is below n (n <= 0x80).
constexpr std::uint64_t below(std::uint64_t word, unsigned n) { return (word - kOnes * n) & ~word & (kOnes * 0x80); }
// Nonzero when one of the word's eight bytes is c.
constexpr std::uint64_t holds(std::uint64_t word, unsigned char c) { return below(word ^ (kOnes * c), 1); }

// Cast to unsigned so UTF-8 bytes of 0x80 and above are not counted as control.
bool control(char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7F; }

// Whether one of the word's bytes is of the classes.
inline bool anyIn(std::uint64_t word, unsigned classes) {
  std::uint64_t found = 0;
  // below ignores bytes of 0x80 and up, because ~word clears their top bit, which matches
  // control().
  if (classes & kControlChars) found |= below(word, 0x20) | holds(word, 0x7F);
  if (classes & kXmlSpecial) found |= holds(word, '&') | holds(word, '<') | holds(word, '>') | holds(word, '"');
  if (classes & kCsvSpecial) found |= holds(word, ',') | holds(word, '"') | holds(word, '\r') | holds(word, '\n');
  if (classes & kQifReserved) found |= holds(word, ':') | holds(word, '[') | holds(word, ']') | holds(word, '/');
  if (classes & kJournalReserved) found |= holds(word, ';') | holds(word, '|');
  return found != 0;
}

// Whether one of the text's bytes passes the test of its word: eight bytes at a time. A
// short text is padded with a letter, which is of no class; a longer one ends with a word
// that may overlap the one before.
template <typename Test>
bool scan(std::string_view text, Test test) {
  const char* bytes = text.data();
  const std::size_t size = text.size();
  std::uint64_t word = kOnes * 'a';
  if (size == 0) return false;
  // The word is prefilled with 'a', which is in no class, so the unfilled bytes of a short text
  // match nothing.
  if (size < 8) {
    std::memcpy(&word, bytes, size);
    return test(word);
  }
  // Whole words before the last eight bytes. E.g. for 20 bytes the words start at 0 and 8, and the
  // final word starts at 12, reading bytes 12 to 15 again.
  for (std::size_t i = 0; i + 8 < size; i += 8) {
    std::memcpy(&word, bytes + i, 8);
    if (test(word)) return true;
  }
  std::memcpy(&word, bytes + size - 8, 8);
  return test(word);
}

// Classes is a constant here, so anyIn's class tests fold to the ones asked for.
template <unsigned Classes>
bool scanFor(std::string_view text) {
  return scan(text, [](std::uint64_t word) { return anyIn(word, Classes); });
}

// "00" to "99".
constexpr std::array<char, 200> kPairs = [] {
  // Pair i sits at 2*i: 7 gives "07".
  std::array<char, 200> p{};
  for (int i = 0; i < 100; ++i) {
    p[static_cast<std::size_t>(2 * i)] = static_cast<char>('0' + i / 10);
    p[static_cast<std::size_t>(2 * i + 1)] = static_cast<char>('0' + i % 10);
  }
  return p;
}();

// Builds a date text: two-digit fields (0..99) and marks.
class DateText {
 public:
  // value must be 0..99 to stay inside kPairs.
  DateText& two(int value) {
    std::memcpy(at_, &kPairs[static_cast<std::size_t>(2 * value)], 2);
    at_ += 2;
    return *this;
  }
  // Always four digits, e.g. 987 gives "0987".
  DateText& year(int value) { return two(value / 100).two(value % 100); }  // 1..9999
  DateText& mark(char c) {
    // A zero mark writes nothing, which is how the OFX form gets no separators.
    if (c) *at_++ = c;
    return *this;
  }
  void appendTo(std::string& out) const { out.append(buf_, static_cast<std::size_t>(at_ - buf_)); }

 private:
  char buf_[24];
  char* at_ = buf_;
};

// Y-M-D, optionally followed by the time; sep is the date separator (0: none), mid what
// stands between date and time, colon the time separator (0: none).
void appendDate(std::string& out, const DateTimeParts& p, char sep, bool withTime, char mid, char colon) {
  DateText text;
  text.year(p.year).mark(sep).two(p.month).mark(sep).two(p.day);
  if (withTime) text.mark(mid).two(p.hour).mark(colon).two(p.minute).mark(colon).two(p.second);
  text.appendTo(out);
}

std::string dateText(double day, void (*append)(std::string&, const DateTimeParts&)) {
  std::string out;
  append(out, DecodeDateTime(day));
  return out;
}

}  // namespace

// NaN gives 0, and an infinity is clamped like any large value. Rounding is half away from zero,
// e.g. 0.125 gives 13 and -0.125 gives -13.
std::int64_t CentsOf(double amount) {
  if (std::isnan(amount)) return 0;
  double cents = std::round(amount * 100.0);
  if (cents > kMaxCents) cents = kMaxCents;
  if (cents < -kMaxCents) cents = -kMaxCents;
  return static_cast<std::int64_t>(cents);
}

Money::Money(std::int64_t cents) {
  const bool negative = cents < 0;
  // Negating in unsigned arithmetic works for every int64, the smallest included.
  std::uint64_t magnitude = negative ? 0 - static_cast<std::uint64_t>(cents) : static_cast<std::uint64_t>(cents);
  // Written backwards from the end: always two cent digits, the point, and at least one whole
  // digit, e.g. 5 gives "0.05" and -1234 gives "-12.34".
  char* at = buf_ + sizeof buf_;
  *--at = static_cast<char>('0' + magnitude % 10);
  *--at = static_cast<char>('0' + magnitude / 10 % 10);
  *--at = '.';
  magnitude /= 100;
  do {
    *--at = static_cast<char>('0' + magnitude % 10);
    magnitude /= 10;
  } while (magnitude != 0);
  if (negative) *--at = '-';
  begin_ = static_cast<unsigned char>(at - buf_);
}

std::string CentsText(std::int64_t cents) { return std::string(Money(cents).text()); }

Number::Number(std::int64_t value) {
  size_ = static_cast<unsigned char>(std::to_chars(buf_, buf_ + sizeof buf_, value).ptr - buf_);
}

std::string RateText(double rate) {
  // Non-finite rates give "0". Going through float limits the digits to float precision, and fixed
  // notation never uses an exponent.
  if (!std::isfinite(rate)) return "0";
  char buf[64];
  const auto r = std::to_chars(buf, buf + sizeof buf, static_cast<float>(rate), std::chars_format::fixed);
  return std::string(buf, r.ptr);
}

void AppendIsoDate(std::string& out, const DateTimeParts& date) { appendDate(out, date, '-', false, 0, 0); }
void AppendIsoDateTime(std::string& out, const DateTimeParts& date) { appendDate(out, date, '-', true, 'T', ':'); }
void AppendOfxDateTime(std::string& out, const DateTimeParts& date) { appendDate(out, date, 0, true, 0, 0); }
void AppendQifDate(std::string& out, const DateTimeParts& date) {
  DateText().two(date.day).mark('/').two(date.month).mark('/').year(date.year).appendTo(out);
}

std::string IsoDate(double day) { return dateText(day, AppendIsoDate); }
std::string IsoDateTime(double day) { return dateText(day, AppendIsoDateTime); }
std::string OfxDateTime(double day) { return dateText(day, AppendOfxDateTime); }
std::string QifDate(double day) { return dateText(day, AppendQifDate); }

bool HasAny(std::string_view text, unsigned classes) {
  // The sets the writers ask for each get a scan of their own, without the others' tests.
  switch (classes) {
    case kControlChars: return scanFor<kControlChars>(text);
    case kControlChars | kXmlSpecial: return scanFor<kControlChars | kXmlSpecial>(text);
    case kControlChars | kQifReserved: return scanFor<kControlChars | kQifReserved>(text);
    case kControlChars | kJournalReserved: return scanFor<kControlChars | kJournalReserved>(text);
    case kXmlSpecial: return scanFor<kXmlSpecial>(text);
    case kCsvSpecial: return scanFor<kCsvSpecial>(text);
    default: return scan(text, [classes](std::uint64_t word) { return anyIn(word, classes); });
  }
}

// Returns text itself when it has no control byte, else a view into storage. Reusing one storage,
// as the writers do, invalidates the view from the previous call. Each control byte becomes one
// space, e.g. a tab.
std::string_view OneLine(std::string_view text, std::string& storage) {
  if (!HasAny(text, kControlChars)) return text;
  storage.clear();
  storage.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') continue;  // CR LF: one blank, from the LF
    storage += control(c) ? ' ' : c;
  }
  return storage;
}

std::string OneLine(std::string_view text) {
  std::string storage;
  return std::string(OneLine(text, storage));
}

// E.g. "Food:Dining" gets a full-width colon, so a QIF reader does not split it into category and
// subcategory.
void AppendQifName(std::string& out, std::string_view name) {
  if (!HasAny(name, kControlChars | kQifReserved)) {
    out += name;
    return;
  }
  std::string storage;
  for (const char c : OneLine(name, storage)) {
    switch (c) {
      case ':': out += kFullColon; break;
      case '[': out += kFullOpen; break;
      case ']': out += kFullClose; break;
      case '/': out += kFullSlash; break;
      default: out += c;
    }
  }
}

std::string MendQifName(std::string_view name) {
  std::string out;
  AppendQifName(out, name);
  return out;
}

// Colons, which separate journal account parts, become full-width. A space at either end or after
// another space becomes an en space, so the name never holds two plain spaces in a row, which
// hledger and ledger read as the end of an account name.
std::string MendJournalName(std::string_view name) {
  std::string storage;
  const std::string_view line = OneLine(name, storage);
  std::string out;
  for (std::size_t i = 0; i < line.size(); ++i) {
    const char c = line[i];
    if (c == ':') {
      out += kFullColon;
    } else if (c == ' ' && (i == 0 || i + 1 == line.size() || line[i - 1] == ' ')) {
      out += kEnSpace;
    } else {
      out += c;
    }
  }
  return out;
}

// Only the four characters below are escaped.
void AppendXmlEscaped(std::string& out, std::string_view text) {
  if (!HasAny(text, kXmlSpecial)) {
    out += text;
    return;
  }
  for (const char c : text) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      default: out += c;
    }
  }
}

std::string XmlEscaped(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  AppendXmlEscaped(out, text);
  return out;
}

// Quoted only when the text holds a comma, quote, CR or LF. Each quote inside is doubled, e.g. say
// "hi" becomes "say ""hi""".
void AppendCsvField(std::string& out, std::string_view text) {
  if (!HasAny(text, kCsvSpecial)) {
    out += text;
    return;
  }
  out += '"';
  for (std::size_t at = 0;;) {
    const std::size_t quote = text.find('"', at);
    if (quote == std::string_view::npos) {
      out += text.substr(at);
      break;
    }
    // Copies through the quote itself, then adds its double.
    out += text.substr(at, quote + 1 - at);
    out += '"';
    at = quote + 1;
  }
  out += '"';
}

std::string CsvField(std::string_view text) {
  std::string out;
  AppendCsvField(out, text);
  return out;
}

}  // namespace quillet::interchange
