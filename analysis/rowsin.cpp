#include "analysis/rowsin.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <deque>
#include <functional>
#include <optional>

#include "store/datetime.h"
#include "store/storedkeys.h"
#include "store/table.h"
#include "text/codepage.h"

namespace quillet::analysis {
namespace {

constexpr std::string_view kExactTag = "quillet-rows\t";

std::string escaped(std::string_view s) {
  std::string out;
  for (char c : s) {
    switch (c) {
      case '\\': out += "\\\\"; break;
      case '\t': out += "\\t"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      default: out += c;
    }
  }
  return out;
}

bool unescaped(std::string_view s, std::string& out) {
  out.clear();
  for (std::size_t i = 0; i < s.size(); ++i) {
    if (s[i] != '\\') {
      out += s[i];
      continue;
    }
    if (++i == s.size()) return false;
    switch (s[i]) {
      case '\\': out += '\\'; break;
      case 't': out += '\t'; break;
      case 'n': out += '\n'; break;
      case 'r': out += '\r'; break;
      default: return false;
    }
  }
  return true;
}

std::string exactValue(const Variant& v) {
  switch (v.kind()) {
    case Variant::Kind::Empty: return "\\N";
    case Variant::Kind::Integer: return "i" + std::to_string(v.integer());
    case Variant::Kind::Float: {
      char buf[64];
      const auto r = std::to_chars(buf, buf + sizeof buf, v.floating());
      return "f" + std::string(buf, r.ptr);
    }
    case Variant::Kind::Text: return "t" + escaped(v.toText());
  }
  return "\\N";
}

// The cells of a line of the exact form, into a vector kept from line to line.
void splitTabs(std::string_view line, std::vector<std::string_view>& out) {
  out.clear();
  std::size_t start = 0;
  for (;;) {
    const std::size_t tab = line.find('\t', start);
    out.push_back(line.substr(start, tab == std::string_view::npos ? std::string_view::npos : tab - start));
    if (tab == std::string_view::npos) return;
    start = tab + 1;
  }
}

std::string_view trimmed(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\r')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\r')) s.remove_suffix(1);
  return s;
}

// ASCII letters folded, and the Cyrillic capitals of UTF-8 folded to small letters.
std::string folded(std::string_view s) {
  std::string out(s);
  for (std::size_t i = 0; i < out.size(); ++i) {
    auto& c = reinterpret_cast<unsigned char&>(out[i]);
    if (c >= 'A' && c <= 'Z') {
      c = static_cast<unsigned char>(c + 32);
    } else if (c == 0xD0 && i + 1 < out.size()) {
      auto& d = reinterpret_cast<unsigned char&>(out[i + 1]);
      if (d >= 0x90 && d <= 0x9F) {
        d = static_cast<unsigned char>(d + 0x20);  // А..П -> а..п
      } else if (d >= 0xA0 && d <= 0xAF) {
        c = 0xD1;  // Р..Я -> р..я
        d = static_cast<unsigned char>(d - 0x20);
      } else if (d == 0x81) {
        c = 0xD1;  // Ё -> ё
        d = 0x91;
      }
      ++i;
    }
  }
  return out;
}

char asciiLower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; }

template <typename T>
bool parseNumber(std::string_view s, T& out) {
  if (!s.empty() && s.front() == '+') s.remove_prefix(1);
  if (s.empty()) return false;
  const auto r = std::from_chars(s.data(), s.data() + s.size(), out);
  return r.ec == std::errc() && r.ptr == s.data() + s.size();
}

// A number with "." or the user's separator; the text is copied only to swap the separator.
bool parseFloat(std::string_view s, std::string_view separator, double& out) {
  std::string swapped;
  if (separator != "." && !separator.empty()) {
    const std::size_t at = s.find(separator);
    if (at != std::string_view::npos) {
      swapped.assign(s.substr(0, at));
      swapped += '.';
      swapped += s.substr(at + separator.size());
      s = swapped;
    }
  }
  return parseNumber(s, out) && std::isfinite(out);
}

std::optional<bool> parseBoolean(std::string_view s) {
  static constexpr std::string_view yes[] = {"true", "1", "yes", "y", "\xD0\xB4\xD0\xB0",
                                             "\xD0\xB8\xD1\x81\xD1\x82\xD0\xB8\xD0\xBD\xD0\xB0"};
  static constexpr std::string_view no[] = {"false", "0", "no", "n", "\xD0\xBD\xD0\xB5\xD1\x82",
                                            "\xD0\xbb\xD0\xBE\xD0\xB6\xD1\x8C"};
  if (s.size() > yes[5].size()) return std::nullopt;  // longer than any of them
  // ASCII, as most cells are, is folded in place; only Cyrillic needs folded().
  char ascii[16];
  static_assert(yes[5].size() <= sizeof ascii);
  std::string cyrillic;
  std::string_view f;
  if (text::isAscii(s)) {
    std::transform(s.begin(), s.end(), ascii, asciiLower);
    f = std::string_view(ascii, s.size());
  } else {
    cyrillic = folded(s);
    f = cyrillic;
  }
  for (std::string_view y : yes)
    if (f == y) return true;
  for (std::string_view n : no)
    if (f == n) return false;
  return std::nullopt;
}

// Where day, month and year stand among a date's three numbers in the short date pattern;
// worked out once for all the cells of a paste.
struct DateOrder {
  bool known = false;  // the pattern names all three
  int day = 0, month = 1, year = 2;
};

DateOrder dateOrder(const std::string& pattern) {
  const std::size_t d = pattern.find('d'), m = pattern.find('M'), y = pattern.find('y');
  if (d == std::string::npos || m == std::string::npos || y == std::string::npos) return {};
  return {true, (m < d) + (y < d), (d < m) + (y < m), (d < y) + (m < y)};
}

bool isDateSeparator(char c) {
  switch (c) {
    case ' ': case '.': case '-': case '/': case ':': case ',': case 'T': return true;
    default: return false;
  }
}

bool parseDateTime(std::string_view text, const DateOrder& order, double& dayCount) {
  // The numbers in the text, in order; an AM/PM marker where there is one.
  constexpr std::size_t kMost = 6;
  int numbers[kMost] = {};
  std::size_t widths[kMost] = {};
  std::size_t count = 0;
  bool pm = false, am = false;
  for (std::size_t i = 0; i < text.size();) {
    if (text[i] >= '0' && text[i] <= '9') {
      std::size_t j = i;
      int v = 0;
      while (j < text.size() && text[j] >= '0' && text[j] <= '9' && j - i < 9) v = v * 10 + (text[j++] - '0');
      if (j < text.size() && text[j] >= '0' && text[j] <= '9') return false;
      if (count == kMost) return false;
      numbers[count] = v;
      widths[count++] = j - i;
      i = j;
      continue;
    }
    const char marker = i + 1 < text.size() && asciiLower(text[i + 1]) == 'm' ? asciiLower(text[i]) : 0;
    if (marker == 'p') pm = true, i += 2;
    else if (marker == 'a') am = true, i += 2;
    else if (isDateSeparator(text[i])) ++i;
    else return false;
  }
  if (count != 3 && count != 5 && count != 6) return false;
  int year = 0, month = 0, day = 0;
  if (widths[0] == 4) {
    year = numbers[0], month = numbers[1], day = numbers[2];
  } else {
    if (!order.known) return false;
    day = numbers[order.day], month = numbers[order.month], year = numbers[order.year];
    if (widths[order.year] <= 2) year += year < 50 ? 2000 : 1900;
  }
  int hour = count > 3 ? numbers[3] : 0;
  const int minute = count > 3 ? numbers[4] : 0;
  const int second = count > 5 ? numbers[5] : 0;
  if (pm || am) {
    if (hour < 1 || hour > 12) return false;
    hour = hour % 12 + (pm ? 12 : 0);
  }
  try {
    dayCount = EncodeDateTime(year, month, day, hour, minute, second);
  } catch (const std::exception&) {
    return false;
  }
  return true;
}

// What the conversion of plain cells needs of the user's formats, worked out once.
struct PlainReading {
  std::string_view decimalSeparator;
  DateOrder dates;
};

// A plain cell as the value of a column of the type; false when it is none.
bool plainValue(std::string_view cell, FieldType type, const PlainReading& reading, Variant& out) {
  if (type == FieldType::Text || type == FieldType::Memo) {
    if (!cell.empty()) out = Variant::fromText(text::utf8ToCp1251(cell));
    return true;
  }
  cell = trimmed(cell);
  if (cell.empty()) return true;
  switch (type) {
    case FieldType::Integer: {
      std::int32_t v = 0;
      if (!parseNumber(cell, v)) return false;
      out.setInteger(v);
      return true;
    }
    case FieldType::Float: {
      double v = 0;
      if (!parseFloat(cell, reading.decimalSeparator, v)) return false;
      out.setFloat(v);
      return true;
    }
    case FieldType::Boolean: {
      const auto v = parseBoolean(cell);
      if (!v) return false;
      out.setInteger(*v ? 1 : 0);
      return true;
    }
    case FieldType::DateTime: {
      double v = 0;
      if (!parseDateTime(cell, reading.dates, v)) return false;
      out.setFloat(v);
      return true;
    }
    default: return false;
  }
}

std::optional<Variant> exactCell(std::string_view cell) {
  if (cell == "\\N") return Variant();
  if (cell.empty()) return std::nullopt;
  const std::string_view body = cell.substr(1);
  switch (cell.front()) {
    case 'i': {
      std::int64_t v = 0;
      if (!parseNumber(body, v)) return std::nullopt;
      return Variant::fromInteger(v);
    }
    case 'f': {
      double v = 0;
      if (!parseNumber(body, v)) return std::nullopt;
      return Variant::fromFloat(v);
    }
    case 't': {
      std::string s;
      if (!unescaped(body, s)) return std::nullopt;
      return Variant::fromText(std::move(s));
    }
    default: return std::nullopt;
  }
}

// Tab-separated records read in place: a cell is a view of the text, or of a copy the reader
// keeps until the next record when the cell was quoted. A cell that starts with a quote runs
// to its closing quote ("" is a quote), tabs and line breaks included.
class TabRecords {
 public:
  explicit TabRecords(std::string_view text) : text_(text) {}
  // The next record; false at the end of the text.
  bool next();
  int line() const { return line_; }  // where the record starts
  const std::vector<std::string_view>& cells() const { return cells_; }

 private:
  std::string_view quotedCell();

  std::string_view text_;
  std::size_t at_ = 0;
  int line_ = 0;
  int nextLine_ = 1;
  std::vector<std::string_view> cells_;
  std::deque<std::string> copies_;  // a deque: a copy stays where it is while more are added
  std::size_t copiesUsed_ = 0;
};

bool TabRecords::next() {
  cells_.clear();
  copiesUsed_ = 0;
  const std::size_t n = text_.size();
  if (at_ >= n) return false;
  line_ = nextLine_;
  std::size_t lineEnd = std::min(text_.find('\n', at_), n);
  for (;;) {
    std::string_view cell;
    if (at_ < n && text_[at_] == '"') {
      cell = quotedCell();
      lineEnd = std::min(text_.find('\n', at_), n);
    } else {
      const std::size_t start = at_;
      at_ = std::min(text_.substr(0, lineEnd).find('\t', at_), lineEnd);
      cell = text_.substr(start, at_ - start);
    }
    if (!cell.empty() && cell.back() == '\r') cell.remove_suffix(1);
    cells_.push_back(cell);
    if (at_ < n && text_[at_] == '\t') {
      ++at_;
      continue;
    }
    break;
  }
  if (at_ < n && text_[at_] == '\n') ++at_;
  ++nextLine_;
  return true;
}

std::string_view TabRecords::quotedCell() {
  if (copiesUsed_ == copies_.size()) copies_.emplace_back();
  std::string& cell = copies_[copiesUsed_++];
  cell.clear();
  const std::size_t n = text_.size();
  for (++at_; at_ < n; ++at_) {
    const char c = text_[at_];
    if (c == '"') {
      if (at_ + 1 < n && text_[at_ + 1] == '"') {
        cell += '"';
        ++at_;
        continue;
      }
      ++at_;
      break;
    }
    if (c == '\n') ++nextLine_;
    cell += c;
  }
  // What follows the closing quote runs to the tab or the line's end.
  while (at_ < n && text_[at_] != '\t' && text_[at_] != '\n') cell += text_[at_++];
  return cell;
}

int storedColumn(const TKADaoTable& view, std::string_view name) {
  const auto& cols = view.Columns();
  const std::string f = folded(name);
  for (std::size_t c = 0; c < cols.size(); ++c)
    if (folded(cols[c].name) == f) return static_cast<int>(c);
  return -1;
}

// The converted rows of a paste: each row's line and one value per slot (a stored column the
// paste fills; the ID among them when the table has one), empty where the row gives none.
struct PastedRows {
  // cellColumns: the stored column of each cell position of a record; -1 for one left out.
  PastedRows(const TKADaoTable& view, const std::vector<int>& cellColumns) {
    for (int c : cellColumns) cellSlots.push_back(c < 0 ? -1 : slotOf(c));
    const int id = storedColumn(view, "ID");
    if (id >= 0) idSlot = slotOf(id);
  }
  std::size_t size() const { return lines.size(); }
  Variant& at(std::size_t row, std::size_t slot) { return values[row * columns.size() + slot]; }
  std::size_t add(int line) {
    lines.push_back(line);
    values.resize(values.size() + columns.size());
    return lines.size() - 1;
  }

  std::vector<int> columns;    // the stored column of each slot
  std::vector<int> cellSlots;  // the slot of each cell position; -1 for one left out
  int idSlot = -1;
  std::vector<int> lines;
  std::vector<Variant> values;  // row after row, a value per slot

 private:
  int slotOf(int column) {
    const auto at = std::find(columns.begin(), columns.end(), column);
    if (at != columns.end()) return static_cast<int>(at - columns.begin());
    columns.push_back(column);
    return static_cast<int>(columns.size()) - 1;
  }
};

PastedRows parseExact(const TKADaoTable& view, std::string_view text) {
  int line = 0;
  std::size_t start = 0;
  auto nextLine = [&](std::string_view& l) {
    if (start >= text.size()) return false;
    std::size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    l = text.substr(start, end - start);
    start = end + 1;
    ++line;
    return true;
  };
  std::string_view l;
  std::vector<std::string_view> cells;
  std::vector<int> map;
  if (nextLine(l)) {
    splitTabs(l, cells);
    for (std::size_t i = 2; i < cells.size(); ++i) map.push_back(storedColumn(view, cells[i]));
  }
  PastedRows rows(view, map);
  while (nextLine(l)) {
    if (l.empty()) continue;
    splitTabs(l, cells);
    if (cells.size() != map.size())
      throw PasteError(line, PasteError::Reason::CellCount, std::to_string(map.size()), std::to_string(cells.size()));
    const std::size_t r = rows.add(line);
    for (std::size_t i = 0; i < cells.size(); ++i) {
      auto v = exactCell(cells[i]);
      if (!v)
        throw PasteError(line, PasteError::Reason::BadValue,
                         map[i] < 0 ? std::string() : view.Columns()[static_cast<std::size_t>(map[i])].name,
                         std::string(cells[i]));
      if (rows.cellSlots[i] >= 0) rows.at(r, static_cast<std::size_t>(rows.cellSlots[i])) = std::move(*v);
    }
  }
  return rows;
}

PastedRows parsePlain(const TKADaoTable& view, std::string_view text, const std::vector<RowsColumn>& columns,
                      const Formats& formats) {
  TabRecords records(text);
  if (!records.next()) return PastedRows(view, {});
  // A stored column per cell position, or -1 for a cell left out.
  auto byName = [&](std::string_view cell) {
    const std::string f = folded(trimmed(cell));
    if (f.empty()) return -2;
    for (const RowsColumn& c : columns)
      if (folded(c.title) == f || folded(c.fieldName) == f) return storedColumn(view, c.fieldName);
    const int stored = storedColumn(view, trimmed(cell));
    return stored >= 0 ? stored : -2;
  };
  std::vector<int> map;
  bool header = true;
  bool anyMatch = false;
  for (std::string_view cell : records.cells()) {
    const int m = byName(cell);
    if (m == -2 && !trimmed(cell).empty()) header = false;
    anyMatch = anyMatch || m != -2;
    map.push_back(m < 0 ? -1 : m);
  }
  header = header && anyMatch;
  if (!header) {
    map.clear();
    for (const RowsColumn& c : columns) map.push_back(storedColumn(view, c.fieldName));
  }

  PastedRows rows(view, map);
  std::size_t lines = 1;
  for (const char *at = text.data(), *end = at + text.size();
       (at = static_cast<const char*>(std::memchr(at, '\n', static_cast<std::size_t>(end - at)))); ++at)
    ++lines;
  rows.lines.reserve(lines);
  rows.values.reserve(lines * rows.columns.size());
  // What converting each slot's cells needs, worked out once.
  const auto& cols = view.Columns();
  std::vector<FieldType> types;
  for (int c : rows.columns) types.push_back(cols[static_cast<std::size_t>(c)].type);
  const PlainReading reading{formats.decimalSeparator, dateOrder(formats.shortDate)};

  for (bool more = header ? records.next() : true; more; more = records.next()) {
    const std::vector<std::string_view>& cells = records.cells();
    if (cells.size() == 1 && trimmed(cells[0]).empty()) continue;  // a blank line
    if (cells.size() > map.size())
      throw PasteError(records.line(), PasteError::Reason::CellCount, std::to_string(map.size()),
                       std::to_string(cells.size()));
    const std::size_t r = rows.add(records.line());
    for (std::size_t i = 0; i < cells.size(); ++i) {
      const int slot = rows.cellSlots[i];
      if (slot < 0) continue;
      const auto s = static_cast<std::size_t>(slot);
      if (!plainValue(cells[i], types[s], reading, rows.at(r, s)))
        throw PasteError(records.line(), PasteError::Reason::BadValue,
                         cols[static_cast<std::size_t>(rows.columns[s])].name, std::string(cells[i]));
    }
  }
  return rows;
}

// Gives the rows without an ID the next free ones and refuses the first row, in paste order,
// whose ID the table or an earlier row holds. The table is asked only for its IDs within the
// range the paste spans, and for its largest only when a row needs a new one.
void checkIds(const TKADaoTable& view, PastedRows& rows) {
  if (rows.idSlot < 0) return;
  const auto slot = static_cast<std::size_t>(rows.idSlot);
  const std::string& idName = view.Columns()[static_cast<std::size_t>(rows.columns[slot])].name;
  std::int64_t low = INT64_MAX, high = INT64_MIN;
  bool anyMissing = false;
  for (std::size_t r = 0; r < rows.size(); ++r) {
    const Variant& v = rows.at(r, slot);
    if (v.kind() == Variant::Kind::Integer) low = std::min(low, v.integer()), high = std::max(high, v.integer());
    anyMissing = anyMissing || v.isEmpty();
  }
  const std::vector<std::int64_t> stored =
      low <= high ? StoredKeysBetween(view.Database(), view.TableName(), idName, low, high) : std::vector<std::int64_t>();
  std::int64_t largest = 0;
  if (anyMissing) largest = std::max(LargestStoredKey(view.Database(), view.TableName(), idName), low <= high ? high : 0);
  // The IDs up to the first row that has none to give (an exact form's ID with a fraction,
  // or no free one left); that row is refused only when no earlier one is.
  std::vector<std::int64_t> ids;
  ids.reserve(rows.size());
  std::optional<PasteError> refusal;
  for (std::size_t r = 0; r < rows.size() && !refusal; ++r) {
    Variant& v = rows.at(r, slot);
    if (v.isEmpty()) {
      if (largest >= INT32_MAX) {
        refusal.emplace(rows.lines[r], PasteError::Reason::NoFreeId, "ID", std::string());
        break;
      }
      v.setInteger(++largest);
    } else if (v.kind() != Variant::Kind::Integer) {
      refusal.emplace(rows.lines[r], PasteError::Reason::BadValue, "ID", v.toText());
      break;
    }
    ids.push_back(v.integer());
  }
  // The rows whose ID an earlier row of the paste holds; none when the IDs rise, as they
  // mostly do.
  std::vector<bool> repeated(ids.size());
  if (!std::is_sorted(ids.begin(), ids.end(), std::less_equal<>())) {
    std::vector<std::size_t> order(ids.size());
    for (std::size_t r = 0; r < order.size(); ++r) order[r] = r;
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) { return ids[a] < ids[b]; });
    for (std::size_t k = 1; k < order.size(); ++k) repeated[order[k]] = ids[order[k]] == ids[order[k - 1]];
  }
  for (std::size_t r = 0; r < ids.size(); ++r)
    if (repeated[r] || std::binary_search(stored.begin(), stored.end(), ids[r]))
      throw PasteError(rows.lines[r], PasteError::Reason::ExistingId, "ID", std::to_string(ids[r]));
  if (refusal) throw *refusal;
}

// Batch mode for a scope: bound controls hear one reset at its end.
class Batch {
 public:
  explicit Batch(TKADaoTable& view) : view_(view) { view_.F_SetBatchMode(true); }
  ~Batch() { view_.F_SetBatchMode(false); }
  Batch(const Batch&) = delete;
  Batch& operator=(const Batch&) = delete;

 private:
  TKADaoTable& view_;
};

}  // namespace

namespace {

std::string pasteWhy(PasteError::Reason reason, const std::string& column, const std::string& value) {
  switch (reason) {
    case PasteError::Reason::CellCount: return "the row has " + value + " cells, the table " + column + " columns";
    case PasteError::Reason::BadValue: return "'" + value + "' does not fit column " + column;
    case PasteError::Reason::ExistingId: return "a row with ID " + value + " exists already";
    case PasteError::Reason::NoFreeId: return "no free ID is left";
  }
  return {};
}

}  // namespace

PasteError::PasteError(int line, Reason reason, std::string column, std::string value)
    : Error("line " + std::to_string(line) + ": " + pasteWhy(reason, column, value)),
      line_(line),
      reason_(reason),
      column_(std::move(column)),
      value_(std::move(value)) {}

std::string ExactRowsText(const TKADaoTable& view, const std::vector<int>& rows) {
  std::string out(kExactTag);
  out += view.TableName();
  for (const ColumnDef& c : view.Columns()) out += "\t" + c.name;
  out += '\n';
  for (int r : rows) {
    for (std::size_t c = 0; c < view.Columns().size(); ++c) {
      if (c) out += '\t';
      out += exactValue(view.Value(r, static_cast<int>(c)));
    }
    out += '\n';
  }
  return out;
}

std::string ExactRowsTable(std::string_view text) {
  if (text.substr(0, kExactTag.size()) != kExactTag) return {};
  text.remove_prefix(kExactTag.size());
  return std::string(text.substr(0, std::min(text.find('\t'), text.find('\n'))));
}

std::vector<TextRecord> SplitTabSeparated(std::string_view text) {
  std::vector<TextRecord> out;
  TabRecords records(text);
  while (records.next()) out.push_back({records.line(), {records.cells().begin(), records.cells().end()}});
  return out;
}

int PasteRows(TKADaoTable& view, std::string_view text, bool exact, const std::vector<RowsColumn>& columns,
              const Formats& formats) {
  if (!view.Active()) throw StoreError(view.Name() + ": the view is closed");
  PastedRows rows = exact ? parseExact(view, text) : parsePlain(view, text, columns, formats);
  if (rows.size() == 0) return 0;

  TKADaoDatabase& db = view.Database();
  {
    const Batch batch(view);
    db.BeginTransaction();
    try {
      // Inside the transaction, so that the IDs checked are those of the table the rows join.
      checkIds(view, rows);
      view.AppendRows(rows.columns, rows.values, rows.size());
      db.CommitTransaction();
    } catch (...) {
      db.RollbackTransaction();
      view.Refresh();
      throw;
    }
    // The posted rows joined the end of the view. Only a filter or an order can want them
    // elsewhere, or not at all; without either the view holds what a re-read would give.
    if ((view.Filtered() && !view.Filter().empty()) || !view.OrderField().empty()) view.Refresh();
  }
  return static_cast<int>(rows.size());
}

void DeleteRows(TKADaoTable& view, std::vector<int> rows) {
  if (!view.Active()) throw StoreError(view.Name() + ": the view is closed");
  std::sort(rows.begin(), rows.end());
  rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
  if (rows.empty()) return;
  if (rows.front() < 0 || rows.back() >= view.RecordCount())
    throw std::out_of_range(view.Name() + ": no row " + std::to_string(rows.front() < 0 ? rows.front() : rows.back()));
  TKADaoDatabase& db = view.Database();
  const Batch batch(view);
  db.BeginTransaction();
  try {
    // From the last row up, so that the rows still to go keep their numbers.
    for (auto r = rows.rbegin(); r != rows.rend(); ++r) {
      view.SetRecNo(*r);
      view.Delete();
    }
    db.CommitTransaction();
  } catch (...) {
    db.RollbackTransaction();
    view.Refresh();
    throw;
  }
}

bool ParseDateTimeText(std::string_view text, const Formats& formats, double& dayCount) {
  return parseDateTime(text, dateOrder(formats.shortDate), dayCount);
}

}  // namespace quillet::analysis
