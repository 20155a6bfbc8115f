#include "interchange/textout.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "store/datetime.h"

namespace quillet::interchange {
namespace {

constexpr double kMaxCents = 1e15;

const char* kFullColon = "\xEF\xBC\x9A";    // U+FF1A
const char* kFullOpen = "\xEF\xBC\xBB";     // U+FF3B
const char* kFullClose = "\xEF\xBC\xBD";    // U+FF3D
const char* kFullSlash = "\xEF\xBC\x8F";    // U+FF0F
const char* kEnSpace = "\xE2\x80\x82";      // U+2002

// Zero-padded decimal digits, written without the C library's formatting.
void digits(std::string& out, int value, int width) {
  char buf[8];
  for (int i = width - 1; i >= 0; --i) {
    buf[i] = static_cast<char>('0' + value % 10);
    value /= 10;
  }
  out.append(buf, static_cast<std::size_t>(width));
}

// Y-M-D, optionally followed by the time; sep is the date separator (0: none), mid what
// stands between date and time, colon the time separator (0: none).
std::string format(double day, char sep, bool withTime, char mid, char colon) {
  const DateTimeParts p = DecodeDateTime(day);
  std::string out;
  out.reserve(20);
  digits(out, p.year, 4);
  if (sep) out += sep;
  digits(out, p.month, 2);
  if (sep) out += sep;
  digits(out, p.day, 2);
  if (!withTime) return out;
  if (mid) out += mid;
  digits(out, p.hour, 2);
  if (colon) out += colon;
  digits(out, p.minute, 2);
  if (colon) out += colon;
  digits(out, p.second, 2);
  return out;
}

}  // namespace

std::int64_t CentsOf(double amount) {
  if (std::isnan(amount)) return 0;
  double cents = std::round(amount * 100.0);
  if (cents > kMaxCents) cents = kMaxCents;
  if (cents < -kMaxCents) cents = -kMaxCents;
  return static_cast<std::int64_t>(cents);
}

std::string CentsText(std::int64_t cents) {
  const bool negative = cents < 0;
  const std::uint64_t magnitude = negative ? 0 - static_cast<std::uint64_t>(cents) : static_cast<std::uint64_t>(cents);
  std::string out = negative ? "-" : "";
  out += std::to_string(magnitude / 100);
  out += '.';
  out += static_cast<char>('0' + magnitude % 100 / 10);
  out += static_cast<char>('0' + magnitude % 10);
  return out;
}

std::string RateText(double rate) {
  if (!std::isfinite(rate)) return "0";
  char buf[64];
  const auto r = std::to_chars(buf, buf + sizeof buf, static_cast<float>(rate), std::chars_format::fixed);
  return std::string(buf, r.ptr);
}

std::string IsoDate(double day) { return format(day, '-', false, 0, 0); }
std::string IsoDateTime(double day) { return format(day, '-', true, 'T', ':'); }
std::string OfxDateTime(double day) { return format(day, 0, true, 0, 0); }
std::string QifDate(double day) {
  const DateTimeParts p = DecodeDateTime(day);
  std::string out;
  out.reserve(10);
  digits(out, p.day, 2);
  out += '/';
  digits(out, p.month, 2);
  out += '/';
  digits(out, p.year, 4);
  return out;
}

std::string OneLine(std::string_view text) {
  const auto control = [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7F; };
  if (std::none_of(text.begin(), text.end(), control)) return std::string(text);
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') continue;  // CR LF: one blank, from the LF
    out += static_cast<unsigned char>(c) < 0x20 || c == 0x7F ? ' ' : c;
  }
  return out;
}

std::string MendQifName(std::string_view name) {
  std::string out;
  for (const char c : OneLine(name)) {
    switch (c) {
      case ':': out += kFullColon; break;
      case '[': out += kFullOpen; break;
      case ']': out += kFullClose; break;
      case '/': out += kFullSlash; break;
      default: out += c;
    }
  }
  return out;
}

std::string MendJournalName(std::string_view name) {
  const std::string line = OneLine(name);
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

void AppendXmlEscaped(std::string& out, std::string_view text) {
  if (text.find_first_of("&<>\"") == std::string_view::npos) {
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

void AppendCsvField(std::string& out, std::string_view text) {
  if (text.find_first_of(",\"\r\n") == std::string_view::npos) {
    out += text;
    return;
  }
  out += '"';
  for (const char c : text) {
    if (c == '"') out += '"';
    out += c;
  }
  out += '"';
}

std::string CsvField(std::string_view text) {
  std::string out;
  AppendCsvField(out, text);
  return out;
}

}  // namespace quillet::interchange
