#include "cli/format.h"

#include <charconv>
#include <cmath>
#include <cstdio>

#include "store/datetime.h"

namespace quillet::cli {

namespace {

// The one escaper: the text in double quotes with quote, backslash and control characters
// escaped. JSON names \b and \f and writes other controls as \u00XX; the dump writes
// them, DEL too, as \xNN.
enum class Escapes { Json, Dump };

std::string quoted(std::string_view utf8, Escapes style) {
  const bool json = style == Escapes::Json;
  std::string out;
  out.reserve(utf8.size() + 2);
  out.push_back('"');
  for (const char ch : utf8) {
    const auto c = static_cast<unsigned char>(ch);
    switch (c) {
      case '"': out += "\\\""; continue;
      case '\\': out += "\\\\"; continue;
      case '\n': out += "\\n"; continue;
      case '\r': out += "\\r"; continue;
      case '\t': out += "\\t"; continue;
      case '\b':
        if (json) {
          out += "\\b";
          continue;
        }
        break;
      case '\f':
        if (json) {
          out += "\\f";
          continue;
        }
        break;
      default: break;
    }
    if (c < 0x20 || (!json && c == 0x7F)) {
      char buf[8];
      if (json)
        std::snprintf(buf, sizeof buf, "\\u%04x", c);
      else
        std::snprintf(buf, sizeof buf, "\\x%02x", c);
      out += buf;
    } else {
      out.push_back(ch);
    }
  }
  out.push_back('"');
  return out;
}

}  // namespace

std::string jsonString(std::string_view utf8) { return quoted(utf8, Escapes::Json); }

std::string jsonNumber(double value) {
  if (!std::isfinite(value)) return "null";
  char buf[64];
  const auto result = std::to_chars(buf, buf + sizeof buf, value);
  return std::string(buf, result.ptr);
}

std::string quotedText(std::string_view utf8) { return quoted(utf8, Escapes::Dump); }

std::string hexBytes(const std::uint8_t* data, std::size_t length) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string out;
  out.reserve(length * 2);
  for (std::size_t i = 0; i < length; ++i) {
    out.push_back(kDigits[data[i] >> 4]);
    out.push_back(kDigits[data[i] & 0x0F]);
  }
  return out;
}

std::string palmTimeText(std::uint32_t secondsSince1904) {
  // Whole days from 1 January 1904 in the store's calendar; the time of day apart, so no
  // fraction is rounded.
  const DateTimeParts p = DecodeDateTime(EncodeDate(1904, 1, 1) + static_cast<double>(secondsSince1904 / 86400));
  const std::uint32_t rest = secondsSince1904 % 86400;
  char buf[48];
  std::snprintf(buf, sizeof buf, "%04d-%02d-%02d %02u:%02u:%02u", p.year, p.month, p.day, rest / 3600,
                rest / 60 % 60, rest % 60);
  return buf;
}

std::string dayCountText(double dayCount) {
  const DateTimeParts p = DecodeDateTime(dayCount);
  char buf[48];
  std::snprintf(buf, sizeof buf, "%04d-%02d-%02dT%02d:%02d:%02d", p.year, p.month, p.day, p.hour, p.minute,
                p.second);
  return buf;
}

}  // namespace quillet::cli
