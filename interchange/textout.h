#pragma once
// Small text pieces the four formats share: money in cents, dates, and names mended for
// syntaxes that reserve some characters. The Append forms add to the text being written
// (a whole file's pieces without a string of their own each); most texts need no mending
// and are copied as they stand.
#include <cstdint>
#include <string>
#include <string_view>

#include "store/datetime.h"

namespace quillet::interchange {

// Money is written with two decimals: the stored amount rounded to the nearest cent (half
// away from zero), kept as whole cents so that sums of the written texts are exact. Values
// beyond ±10^13 (or not finite) are held at that bound.
std::int64_t CentsOf(double amount);

// "-12.50", "0.00"; never "-0.00". Held in place, without allocating.
class Money {
 public:
  explicit Money(std::int64_t cents);
  std::string_view text() const { return {buf_ + begin_, sizeof buf_ - begin_}; }

 private:
  char buf_[24];
  unsigned char begin_;
};
std::string CentsText(std::int64_t cents);

// A decimal integer held in place: "-42".
class Number {
 public:
  explicit Number(std::int64_t value);
  std::string_view text() const { return {buf_, size_}; }

 private:
  char buf_[24];
  unsigned char size_;
};

// A rate as the handheld holds it (single precision), in its shortest exact form: "92.1".
std::string RateText(double rate);

// Day counts as calendar texts.
std::string IsoDate(double day);      // 2002-08-09
std::string IsoDateTime(double day);  // 2002-08-09T14:15:30
std::string QifDate(double day);      // 09/08/2002 (day/month/year)
std::string OfxDateTime(double day);  // 20020809141530
// The same from a date decoded once.
void AppendIsoDate(std::string& out, const DateTimeParts& date);
void AppendIsoDateTime(std::string& out, const DateTimeParts& date);
void AppendQifDate(std::string& out, const DateTimeParts& date);
void AppendOfxDateTime(std::string& out, const DateTimeParts& date);

// Line breaks (CR LF, LF or CR) become one blank each; other control characters blanks.
std::string OneLine(std::string_view text);
// The same without a copy when the text is one line already: the text itself, else its
// mended form kept in storage.
std::string_view OneLine(std::string_view text, std::string& storage);

// Reserved characters become their full-width forms (U+FF1A for ":", U+FF3B/U+FF3D for
// "[" "]", U+FF0F for "/"), which the handheld's code page cannot hold: the mending is
// reversible. A QIF category or account name mends ":" "[" "]" "/" (category separator,
// transfer brackets, class separator).
std::string MendQifName(std::string_view name);
void AppendQifName(std::string& out, std::string_view name);
// A journal account segment mends ":" (the separator), a tab or a second blank in a row
// (two blanks end an account name) become U+2002 EN SPACE; leading and trailing blanks too.
std::string MendJournalName(std::string_view name);

std::string XmlEscaped(std::string_view text);
// An RFC 4180 field: quoted when it holds a comma, a quote, CR or LF (quotes doubled).
std::string CsvField(std::string_view text);
void AppendXmlEscaped(std::string& out, std::string_view text);
void AppendCsvField(std::string& out, std::string_view text);

// Whether the text holds a character that one of the syntaxes reserves (classes or'ed).
enum CharClass : unsigned {
  kControlChars = 1,     // line breaks and other control characters
  kXmlSpecial = 2,       // & < > "
  kCsvSpecial = 4,       // , " CR LF
  kQifReserved = 8,      // : [ ] /
  kJournalReserved = 16,  // ; | (a comment, the payee's end)
};
bool HasAny(std::string_view text, unsigned classes);

}  // namespace quillet::interchange
