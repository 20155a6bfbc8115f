/*
 * Turns values into display text. FloatText gives a 15-significant-digit form in fixed or E
 * notation. FormatFloat applies a pattern of 0 and # digit places. FormatDateTime expands runs of
 * pattern letters over a day count split by DecodeDateTime. ValueText picks among these by field
 * type and cuts the result to a width. Callers supply the decimal separator and the date and time
 * patterns, through Formats or as strings.
 */
#include "store/fieldtext.h"

#include <charconv>
#include <cmath>
#include <cstdlib>

#include "store/datetime.h"

namespace quillet {

// Worked example: 1234.5 prints as "1.23450000000000e+03", giving digits "12345" and exponent 3,
// so the output is "1234" + separator + "5". For 0.00012 the exponent is -4, giving "0" +
// separator + "000" + "12". 1e15 and 1e-6 fall outside the fixed range and give "1E15" and "1E-6".
std::string FloatText(double value, const std::string& decimalSeparator) {
  if (std::isnan(value)) return "NAN";
  if (std::isinf(value)) return value > 0 ? "INF" : "-INF";
  if (value == 0) return "0";

  // 15 significant digits, then decide between fixed and scientific notation. std::to_chars
  // writes '.' whatever the C library's locale, which the trimming below relies on.
  char buf[64];
  const auto written = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::scientific, 14);
  std::string s(buf, written.ptr);
  const bool negative = s[0] == '-';
  if (negative) s.erase(0, 1);
  const auto ePos = s.find('e');
  int exponent = std::atoi(s.c_str() + ePos + 1);
  // The first digit plus the 14 after the point, skipping the '.' at index 1.
  std::string digits = s.substr(0, 1) + s.substr(2, ePos - 2);  // 15 digits
  while (digits.size() > 1 && digits.back() == '0') digits.pop_back();

  std::string out = negative ? "-" : "";
  if (exponent >= -5 && exponent < 15) {
    if (exponent < 0) {
      out += "0" + decimalSeparator + std::string(static_cast<std::size_t>(-exponent - 1), '0') + digits;
    } else {
      const auto intDigits = static_cast<std::size_t>(exponent + 1);
      // Trailing zeros come back as padding: 1.2e5 has digits "12" and 6 integer places, giving
      // "120000".
      if (digits.size() <= intDigits) {
        out += digits + std::string(intDigits - digits.size(), '0');
      } else {
        out += digits.substr(0, intDigits) + decimalSeparator + digits.substr(intDigits);
      }
    }
  } else {
    out += digits.substr(0, 1);
    if (digits.size() > 1) out += decimalSeparator + digits.substr(1);
    out += "E" + std::to_string(exponent);
  }
  return out;
}

// minInt counts the '0's before the point. maxFrac counts the 0 and # places after it, and minFrac
// is the position of the last '0' among them. No other pattern characters are output, so no
// grouping separators are inserted. Worked example: 0.5 with "#.##" prints as "0.50", trims to
// frac "5", and drops the lone "0", giving ".5". With value 0 the fraction trims to empty and "0"
// stays.
std::string FormatFloat(double value, const std::string& pattern, const std::string& decimalSeparator) {
  if (!std::isfinite(value)) return FloatText(value, decimalSeparator);
  const auto point = pattern.find('.');
  const std::string intPart = pattern.substr(0, point);
  const std::string fracPart = point == std::string::npos ? std::string() : pattern.substr(point + 1);
  int minInt = 0;
  for (char c : intPart) minInt += c == '0';
  int maxFrac = 0, minFrac = 0;
  for (std::size_t i = 0; i < fracPart.size(); ++i) {
    if (fracPart[i] == '0' || fracPart[i] == '#') {
      ++maxFrac;
      if (fracPart[i] == '0') minFrac = maxFrac;
    }
  }

  // Room for the 309 integer digits of the largest double and every fraction digit.
  std::string s(static_cast<std::size_t>(320 + maxFrac), '\0');
  const auto written =
      std::to_chars(s.data(), s.data() + s.size(), std::fabs(value), std::chars_format::fixed, maxFrac);
  s.resize(static_cast<std::size_t>(written.ptr - s.data()));
  std::string whole = s, frac;
  if (const auto dot = s.find('.'); dot != std::string::npos) {
    whole = s.substr(0, dot);
    frac = s.substr(dot + 1);
  }
  while (static_cast<int>(frac.size()) > minFrac && !frac.empty() && frac.back() == '0') frac.pop_back();
  // Leading zeros beyond the pattern's required digits go.
  while (static_cast<int>(whole.size()) > std::max(minInt, 1) && whole[0] == '0') whole.erase(0, 1);
  if (whole == "0" && minInt == 0 && !frac.empty()) whole.clear();
  while (static_cast<int>(whole.size()) < minInt) whole.insert(0, "0");

  // A value that rounds to all zeros gets no minus sign: -0.001 with "0.00" gives "0.00".
  bool zero = true;
  for (char c : whole + frac) zero = zero && c == '0';
  std::string out = value < 0 && !zero ? "-" : "";
  out += whole;
  if (!frac.empty()) out += decimalSeparator + frac;
  if (out.empty() || out == "-") out += "0";
  return out;
}

namespace {

const char* const kMonthShort[12] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
const char* const kMonthLong[12] = {"January", "February", "March",     "April",   "May",      "June",
                                    "July",    "August",   "September", "October", "November", "December"};
// Both day tables start at Monday, matching the weekday index computed in FormatDateTime.
const char* const kDayShort[7] = {"Mon", "Tue", "Wed", "Thu", "Fri", "Sat", "Sun"};
const char* const kDayLong[7] = {"Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday", "Sunday"};

// Left-pads with zeros to the width and never cuts: pad(7, 2) gives "07", and pad(123, 2) gives
// "123".
std::string pad(int v, int width) {
  std::string s = std::to_string(v);
  while (static_cast<int>(s.size()) < width) s.insert(0, "0");
  return s;
}

// Whether an A or a outside quoted text asks for the 12-hour clock ('' is a quote, not a quoting).
bool hasAmPmMarker(const std::string& pattern) {
  bool quoted = false;
  for (char c : pattern) {
    if (c == '\'') quoted = !quoted;  // '' toggles twice: no change
    else if (!quoted && (c == 'A' || c == 'a')) return true;
  }
  return false;
}

}  // namespace

std::string FormatDateTime(double dayCount, const std::string& pattern) {
  const DateTimeParts p = DecodeDateTime(dayCount);
  // 30 December 1899 was a Saturday; index 0 is Monday.
  const auto dayIndex = static_cast<long long>(std::floor(dayCount));
  // Day 0 gives (0+5)%7 = 5, which is "Sat". Day -1 gives 4, which is "Fri". The second modulo
  // keeps negative days in range.
  const int weekday = static_cast<int>(((dayIndex + 5) % 7 + 7) % 7);
  const bool ampm = hasAmPmMarker(pattern);

  std::string out;
  const std::size_t n = pattern.size();
  std::size_t i = 0;
  // Each step takes one run of equal characters. A clamped run advances i only by the clamped
  // length, so surplus letters start a new run: with year 2024, "yyy" gives "24" then "24".
  while (i < n) {
    const char c = pattern[i];
    std::size_t run = 1;
    while (i + run < n && pattern[i + run] == c) ++run;
    switch (c) {
      case '\'': {
        // A run of quotes emits half as many literal quotes. An odd leftover quote then opens
        // quoted text, copied until the closing quote, with '' inside giving a quote. Unclosed
        // text runs to the end of the pattern.
        if (run >= 2) {  // '' is a literal quote
          out += std::string(run / 2, '\'');
          i += run / 2 * 2;
          continue;
        }
        std::size_t j = i + 1;
        while (j < n) {
          if (pattern[j] == '\'') {
            if (j + 1 < n && pattern[j + 1] == '\'') {
              out += '\'';
              j += 2;
              continue;
            }
            break;
          }
          out += pattern[j++];
        }
        i = j + 1;
        continue;
      }
      case 'd':
        run = std::min<std::size_t>(run, 4);
        if (run == 1) out += std::to_string(p.day);
        else if (run == 2) out += pad(p.day, 2);
        else out += run == 3 ? kDayShort[weekday] : kDayLong[weekday];
        break;
      case 'M':
        run = std::min<std::size_t>(run, 4);
        if (run == 1) out += std::to_string(p.month);
        else if (run == 2) out += pad(p.month, 2);
        else out += run == 3 ? kMonthShort[p.month - 1] : kMonthLong[p.month - 1];
        break;
      case 'y':
        if (run >= 4) {
          run = 4;
          out += pad(p.year, 4);
        } else {
          run = std::min<std::size_t>(run, 2);
          out += pad(p.year % 100, 2);
        }
        break;
      case 'h':
      case 'H': {
        run = std::min<std::size_t>(run, 2);
        int h = p.hour;
        // 'h' uses the 12-hour clock only when the pattern has an AM/PM marker: hour 0 shows 12,
        // and hour 13 shows 1. 'H' always uses the 24-hour clock.
        if (c == 'h' && ampm) {
          h %= 12;
          if (h == 0) h = 12;
        }
        out += run == 2 ? pad(h, 2) : std::to_string(h);
        break;
      }
      case 'm':
        run = std::min<std::size_t>(run, 2);
        out += run == 2 ? pad(p.minute, 2) : std::to_string(p.minute);
        break;
      case 's':
        run = std::min<std::size_t>(run, 2);
        out += run == 2 ? pad(p.second, 2) : std::to_string(p.second);
        break;
      case 'z':
        // One or two z's print unpadded milliseconds per letter, so "zz" prints the value twice.
        // Three or more print one zero-padded three-digit value, and extra z's start a new run.
        run = run >= 3 ? 3 : 1;
        out += run == 3 ? pad(p.millisecond, 3) : std::to_string(p.millisecond);
        break;
      case 'A':
      case 'a': {
        const bool pm = p.hour >= 12;
        // A or a directly followed by P or p is read as one marker, so "AP" prints "PM" or "AM"
        // once.
        run = (i + 1 < n && (pattern[i + 1] == 'P' || pattern[i + 1] == 'p')) ? 2 : 1;
        out += c == 'A' ? (pm ? "PM" : "AM") : (pm ? "pm" : "am");
        break;
      }
      case 't':  // time zone: day counts carry none
        break;
      default:
        // Any other character is copied as many times as it repeats.
        out.append(run, c);
        break;
    }
    i += run;
  }
  return out;
}

// Empty values give "". A DateTime adds its long time only when some time part is nonzero, so
// midnight shows the date alone.
std::string ValueText(const Variant& value, FieldType type, const Formats& formats, int width) {
  if (value.isEmpty()) return {};
  std::string out;
  switch (type) {
    case FieldType::Integer:
      out = std::to_string(value.toInteger());
      break;
    case FieldType::Float:
      out = FloatText(value.toFloat(), formats.decimalSeparator);
      break;
    case FieldType::Boolean:
      // Any value whose float conversion is nonzero reads "True".
      out = value.toFloat() != 0 ? "True" : "False";
      break;
    case FieldType::DateTime: {
      const double v = value.toFloat();
      const DateTimeParts p = DecodeDateTime(v);
      out = FormatDateTime(v, formats.shortDate);
      if (p.hour || p.minute || p.second || p.millisecond) out += " " + FormatDateTime(v, formats.longTime);
      break;
    }
    case FieldType::Text:
    case FieldType::Memo:
      out = value.toText();
      break;
  }
  // A positive width cuts the text to that many bytes, and zero leaves it whole.
  if (width > 0 && out.size() > static_cast<std::size_t>(width)) out.resize(static_cast<std::size_t>(width));
  return out;
}

}  // namespace quillet
