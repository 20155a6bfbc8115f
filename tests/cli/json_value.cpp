/*
 * A small JSON reader for the tests, built around one cursor `pos_` that moves over a borrowed
 * `string_view`. `value()` looks at the next character and hands off to the object, array, string,
 * literal or number reader, and objects and arrays call `value()` again for each member. Any
 * mismatch throws `runtime_error` with the cursor's offset. `document()` accepts only whitespace
 * after the top value. The `JsonValue` indexers throw on a wrong type, a missing key or an
 * out-of-range index instead of returning a default, so a test that reads absent data fails
 * loudly.
 */
#include "tests/cli/json_value.h"

#include <cstdlib>

namespace quillet::testing {
namespace {

// Keeps a view of the text, not a copy, so the text must outlive the parser; `parseJson` uses it
// only within one expression.
class Parser {
 public:
  explicit Parser(std::string_view text) : s_(text) {}

  JsonValue document() {
    JsonValue v = value();
    space();
    // For example "1 2" reads 1, skips the space and fails here at offset 2.
    if (pos_ != s_.size()) fail("text after the value");
    return v;
  }

 private:
  // The offset is the cursor at failure; inside `hex4` it already points past the offending digit.
  [[noreturn]] void fail(const std::string& why) const {
    throw std::runtime_error("JSON: " + why + " at offset " + std::to_string(pos_));
  }
  void space() {
    while (pos_ < s_.size() && (s_[pos_] == ' ' || s_[pos_] == '\t' || s_[pos_] == '\n' || s_[pos_] == '\r')) ++pos_;
  }
  // Returns '\0' past the end so callers can compare without a bounds check; '\0' matches no
  // expected character and fails there.
  char peek() const { return pos_ < s_.size() ? s_[pos_] : '\0'; }
  void expect(char c) {
    if (peek() != c) fail(std::string("expected '") + c + "'");
    ++pos_;
  }
  void literal(std::string_view word) {
    // `substr` clamps at the end, so a cut-off "tru" compares unequal and fails without reading
    // past the text.
    if (s_.substr(pos_, word.size()) != word) fail("bad literal");
    pos_ += word.size();
  }

  // The members of an object or array after its opening bracket, each read by `member`, up to
  // the closing one; commas between them.
  template <typename Member>
  void members(char close, Member member) {
    // The cursor must sit on the opening bracket; `value()` calls this only after `peek` matched
    // it.
    ++pos_;
    space();
    if (peek() == close) {
      ++pos_;
      return;
    }
    for (;;) {
      member();
      space();
      // A trailing comma as in "[1,]" loops back, so `value()` meets ']' and fails as "bad
      // number".
      if (peek() != ',') break;
      ++pos_;
    }
    expect(close);
  }

  JsonValue value() {
    space();
    JsonValue v;
    switch (peek()) {
      case '{':
        v.type = JsonValue::Type::Object;
        members('}', [&] {
          space();
          std::string key = string();
          space();
          expect(':');
          // Duplicate keys are rejected, so each key of an object appears once.
          if (v.object.count(key)) fail("duplicate key " + key);
          v.object.emplace(key, value());
        });
        return v;
      case '[':
        v.type = JsonValue::Type::Array;
        members(']', [&] { v.array.push_back(value()); });
        return v;
      case '"':
        v.type = JsonValue::Type::String;
        v.string = string();
        return v;
      case 't':
        literal("true");
        v.type = JsonValue::Type::Bool;
        v.boolean = true;
        return v;
      case 'f':
        literal("false");
        v.type = JsonValue::Type::Bool;
        return v;
      case 'n':
        literal("null");
        // A null keeps the type and fields of a default-constructed `JsonValue`.
        return v;
      default:
        // Any other character is tried as a number, and `number()` rejects whatever does not start
        // with '-' or a digit.
        v.type = JsonValue::Type::Number;
        v.number = number();
        return v;
    }
  }

  // Checks the JSON number grammar before converting: an optional minus, then a lone 0 or a run of
  // digits starting 1-9, an optional fraction with at least one digit, and an optional exponent.
  // "012" stops after the 0, so the caller fails on the '1' that follows.
  double number() {
    const std::size_t start = pos_;
    if (peek() == '-') ++pos_;
    if (peek() == '0') {
      ++pos_;
    } else if (peek() >= '1' && peek() <= '9') {
      while (peek() >= '0' && peek() <= '9') ++pos_;
    } else {
      fail("bad number");
    }
    if (peek() == '.') {
      ++pos_;
      if (!(peek() >= '0' && peek() <= '9')) fail("bad fraction");
      while (peek() >= '0' && peek() <= '9') ++pos_;
    }
    if (peek() == 'e' || peek() == 'E') {
      ++pos_;
      if (peek() == '+' || peek() == '-') ++pos_;
      if (!(peek() >= '0' && peek() <= '9')) fail("bad exponent");
      while (peek() >= '0' && peek() <= '9') ++pos_;
    }
    // The checked span is copied because a `string_view` is not NUL-terminated, which `strtod`
    // needs; "-1.5e3" gives -1500.
    return std::strtod(std::string(s_.substr(start, pos_ - start)).c_str(), nullptr);
  }

  // Reads exactly four hex digits of either case; "00e9" gives 0xE9.
  unsigned hex4() {
    if (pos_ + 4 > s_.size()) fail("short \\u escape");
    unsigned v = 0;
    for (int i = 0; i < 4; ++i) {
      const char c = s_[pos_++];
      v <<= 4;
      if (c >= '0' && c <= '9') v |= static_cast<unsigned>(c - '0');
      else if (c >= 'a' && c <= 'f') v |= static_cast<unsigned>(c - 'a' + 10);
      else if (c >= 'A' && c <= 'F') v |= static_cast<unsigned>(c - 'A' + 10);
      else fail("bad \\u escape");
    }
    return v;
  }

  // Encodes a code point as UTF-8 by range. 0xE9 gives 0xC0|(0xE9>>6) = 0xC3, then
  // 0x80|(0xE9&0x3F) = 0xA9.
  static void utf8(std::string& out, unsigned cp) {
    if (cp < 0x80) {
      out.push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
      out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
      out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
      out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
      out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
      // Only a combined surrogate pair gets here, so `cp` is at most 0x10FFFF.
      out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
      out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
  }

  std::string string() {
    expect('"');
    std::string out;
    for (;;) {
      if (pos_ >= s_.size()) fail("unterminated string");
      // Read as unsigned so that bytes from 0x80 up are not negative and pass the control check;
      // such bytes are copied through unchanged.
      const auto c = static_cast<unsigned char>(s_[pos_++]);
      if (c == '"') return out;
      if (c < 0x20) fail("raw control character in string");
      if (c != '\\') {
        out.push_back(static_cast<char>(c));
        continue;
      }
      if (pos_ >= s_.size()) fail("unterminated escape");
      const char e = s_[pos_++];
      switch (e) {
        case '"': out.push_back('"'); break;
        case '\\': out.push_back('\\'); break;
        case '/': out.push_back('/'); break;
        case 'b': out.push_back('\b'); break;
        case 'f': out.push_back('\f'); break;
        case 'n': out.push_back('\n'); break;
        case 'r': out.push_back('\r'); break;
        case 't': out.push_back('\t'); break;
        case 'u': {
          unsigned cp = hex4();
          if (cp >= 0xD800 && cp < 0xDC00) {
            if (s_.substr(pos_, 2) != "\\u") fail("lone surrogate");
            pos_ += 2;
            const unsigned low = hex4();
            if (low < 0xDC00 || low >= 0xE000) fail("bad surrogate pair");
            cp = 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00);
          } else if (cp >= 0xDC00 && cp < 0xE000) {
            fail("lone surrogate");
          }
          utf8(out, cp);
          break;
        }
        default:
          fail("bad escape");
      }
    }
  }

  // The view and cursor are shared by every reader; each reader leaves `pos_` just past what it
  // consumed.
  std::string_view s_;
  std::size_t pos_ = 0;
};

}  // namespace

// The message names the key that was looked for.
const JsonValue& JsonValue::operator[](const std::string& key) const {
  if (type != Type::Object) throw std::runtime_error("JSON: not an object, looking for " + key);
  const auto it = object.find(key);
  if (it == object.end()) throw std::runtime_error("JSON: no key " + key);
  return it->second;
}

const JsonValue& JsonValue::operator[](std::size_t index) const {
  if (type != Type::Array) throw std::runtime_error("JSON: not an array");
  if (index >= array.size()) throw std::runtime_error("JSON: index out of range");
  return array[index];
}

// A fresh parser for each call, so no cursor state carries over between documents.
JsonValue parseJson(std::string_view text) { return Parser(text).document(); }

}  // namespace quillet::testing
