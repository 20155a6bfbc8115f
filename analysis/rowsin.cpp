#include "analysis/rowsin.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <optional>
#include <unordered_set>

#include "store/datetime.h"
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

std::vector<std::string_view> splitTabs(std::string_view line) {
  std::vector<std::string_view> out;
  std::size_t start = 0;
  for (;;) {
    const std::size_t tab = line.find('\t', start);
    out.push_back(line.substr(start, tab == std::string_view::npos ? std::string_view::npos : tab - start));
    if (tab == std::string_view::npos) return out;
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

template <typename T>
bool parseNumber(std::string_view s, T& out) {
  if (!s.empty() && s.front() == '+') s.remove_prefix(1);
  if (s.empty()) return false;
  const auto r = std::from_chars(s.data(), s.data() + s.size(), out);
  return r.ec == std::errc() && r.ptr == s.data() + s.size();
}

bool parseFloat(std::string_view s, const Formats& formats, double& out) {
  std::string t(s);
  if (formats.decimalSeparator != "." && !formats.decimalSeparator.empty()) {
    const std::size_t at = t.find(formats.decimalSeparator);
    if (at != std::string::npos) t.replace(at, formats.decimalSeparator.size(), ".");
  }
  return parseNumber(std::string_view(t), out) && std::isfinite(out);
}

std::optional<bool> parseBoolean(std::string_view s) {
  static const char* const yes[] = {"true", "1", "yes", "y", "\xD0\xB4\xD0\xB0", "\xD0\xB8\xD1\x81\xD1\x82\xD0\xB8\xD0\xBD\xD0\xB0"};
  static const char* const no[] = {"false", "0", "no", "n", "\xD0\xBD\xD0\xB5\xD1\x82", "\xD0\xbb\xD0\xBE\xD0\xB6\xD1\x8C"};
  const std::string f = folded(s);
  for (const char* y : yes)
    if (f == y) return true;
  for (const char* n : no)
    if (f == n) return false;
  return std::nullopt;
}

// A plain cell as the value of a column of the type.
std::optional<Variant> plainValue(std::string_view cell, FieldType type, const Formats& formats) {
  if (type == FieldType::Text || type == FieldType::Memo) {
    if (cell.empty()) return Variant();
    return Variant::fromText(text::utf8ToCp1251(cell));
  }
  cell = trimmed(cell);
  if (cell.empty()) return Variant();
  switch (type) {
    case FieldType::Integer: {
      std::int32_t v = 0;
      if (!parseNumber(cell, v)) return std::nullopt;
      return Variant::fromInteger(v);
    }
    case FieldType::Float: {
      double v = 0;
      if (!parseFloat(cell, formats, v)) return std::nullopt;
      return Variant::fromFloat(v);
    }
    case FieldType::Boolean: {
      const auto v = parseBoolean(cell);
      if (!v) return std::nullopt;
      return Variant::fromInteger(*v ? 1 : 0);
    }
    case FieldType::DateTime: {
      double v = 0;
      if (!ParseDateTimeText(cell, formats, v)) return std::nullopt;
      return Variant::fromFloat(v);
    }
    default: return std::nullopt;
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

struct ParsedRow {
  int line = 0;
  std::vector<Variant> values;  // per stored column of the view; Empty where not given
  std::vector<bool> given;
};

int storedColumn(const TKADaoTable& view, std::string_view name) {
  const auto& cols = view.Columns();
  const std::string f = folded(name);
  for (std::size_t c = 0; c < cols.size(); ++c)
    if (folded(cols[c].name) == f) return static_cast<int>(c);
  return -1;
}

std::vector<ParsedRow> parseExact(const TKADaoTable& view, std::string_view text) {
  std::vector<ParsedRow> rows;
  std::vector<int> map;
  int line = 0;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    const std::string_view l = text.substr(start, end - start);
    start = end + 1;
    ++line;
    if (line == 1) {
      const auto names = splitTabs(l);
      for (std::size_t i = 2; i < names.size(); ++i) map.push_back(storedColumn(view, names[i]));
      continue;
    }
    if (l.empty()) continue;
    const auto cells = splitTabs(l);
    if (cells.size() != map.size())
      throw PasteError(line, PasteError::Reason::CellCount, std::to_string(map.size()), std::to_string(cells.size()));
    ParsedRow row{line, std::vector<Variant>(view.Columns().size()), std::vector<bool>(view.Columns().size())};
    for (std::size_t i = 0; i < cells.size(); ++i) {
      const auto v = exactCell(cells[i]);
      if (!v)
        throw PasteError(line, PasteError::Reason::BadValue,
                         map[i] < 0 ? std::string() : view.Columns()[static_cast<std::size_t>(map[i])].name,
                         std::string(cells[i]));
      if (map[i] < 0) continue;
      row.values[static_cast<std::size_t>(map[i])] = *v;
      row.given[static_cast<std::size_t>(map[i])] = true;
    }
    rows.push_back(std::move(row));
  }
  return rows;
}

std::vector<ParsedRow> parsePlain(const TKADaoTable& view, std::string_view text,
                                  const std::vector<RowsColumn>& columns, const Formats& formats) {
  std::vector<TextRecord> records = SplitTabSeparated(text);
  if (records.empty()) return {};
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
  for (const std::string& cell : records.front().fields) {
    const int m = byName(cell);
    if (m == -2 && !trimmed(cell).empty()) header = false;
    anyMatch = anyMatch || m != -2;
    map.push_back(m < 0 ? -1 : m);
  }
  header = header && anyMatch;
  std::size_t first = 0;
  if (header) {
    first = 1;
  } else {
    map.clear();
    for (const RowsColumn& c : columns) map.push_back(storedColumn(view, c.fieldName));
  }

  const auto& cols = view.Columns();
  std::vector<ParsedRow> rows;
  for (std::size_t r = first; r < records.size(); ++r) {
    const TextRecord& rec = records[r];
    if (rec.fields.size() == 1 && trimmed(rec.fields[0]).empty()) continue;  // a blank line
    if (rec.fields.size() > map.size())
      throw PasteError(rec.line, PasteError::Reason::CellCount, std::to_string(map.size()),
                       std::to_string(rec.fields.size()));
    ParsedRow row{rec.line, std::vector<Variant>(cols.size()), std::vector<bool>(cols.size())};
    for (std::size_t i = 0; i < rec.fields.size(); ++i) {
      if (map[i] < 0) continue;
      const auto c = static_cast<std::size_t>(map[i]);
      const auto v = plainValue(rec.fields[i], cols[c].type, formats);
      if (!v) throw PasteError(rec.line, PasteError::Reason::BadValue, cols[c].name, rec.fields[i]);
      row.values[c] = *v;
      row.given[c] = true;
    }
    rows.push_back(std::move(row));
  }
  return rows;
}

// Every ID the table holds, whatever the view's filter.
std::unordered_set<std::int64_t> storedIds(const TKADaoTable& view, int idColumn, std::int64_t& largest) {
  TKADaoTable all(view.Database(), view.Name() + "Ids", view.TableName(),
                  {view.Columns()[static_cast<std::size_t>(idColumn)]});
  all.Open();
  std::unordered_set<std::int64_t> ids;
  largest = 0;
  const int n = all.RecordCount();
  ids.reserve(static_cast<std::size_t>(n));
  for (int r = 0; r < n; ++r) {
    const Variant v = all.Value(r, 0);
    if (v.kind() != Variant::Kind::Integer) continue;
    ids.insert(v.integer());
    largest = std::max(largest, v.integer());
  }
  return ids;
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
    : std::runtime_error("line " + std::to_string(line) + ": " + pasteWhy(reason, column, value)),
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
  int line = 1;
  std::size_t i = 0;
  while (i < text.size()) {
    TextRecord rec{line, {}};
    for (;;) {
      std::string field;
      if (i < text.size() && text[i] == '"') {
        ++i;
        for (; i < text.size(); ++i) {
          if (text[i] == '"') {
            if (i + 1 < text.size() && text[i + 1] == '"') {
              field += '"';
              ++i;
              continue;
            }
            ++i;
            break;
          }
          if (text[i] == '\n') ++line;
          field += text[i];
        }
      }
      // Unquoted text (or what follows a closing quote) runs to the tab or the line's end.
      while (i < text.size() && text[i] != '\t' && text[i] != '\n') field += text[i++];
      if (!field.empty() && field.back() == '\r') field.pop_back();
      rec.fields.push_back(std::move(field));
      if (i < text.size() && text[i] == '\t') {
        ++i;
        continue;
      }
      break;
    }
    if (i < text.size() && text[i] == '\n') ++i;
    ++line;
    out.push_back(std::move(rec));
  }
  return out;
}

int PasteRows(TKADaoTable& view, std::string_view text, bool exact, const std::vector<RowsColumn>& columns,
              const Formats& formats) {
  if (!view.Active()) throw std::runtime_error(view.Name() + ": the view is closed");
  std::vector<ParsedRow> rows = exact ? parseExact(view, text) : parsePlain(view, text, columns, formats);
  if (rows.empty()) return 0;

  const int idColumn = storedColumn(view, "ID");
  if (idColumn >= 0) {
    const auto id = static_cast<std::size_t>(idColumn);
    std::int64_t largest = 0;
    std::unordered_set<std::int64_t> ids = storedIds(view, idColumn, largest);
    for (const ParsedRow& row : rows)
      if (row.values[id].kind() == Variant::Kind::Integer) largest = std::max(largest, row.values[id].integer());
    for (ParsedRow& row : rows) {
      Variant& v = row.values[id];
      if (v.isEmpty()) {
        if (largest >= INT32_MAX) throw PasteError(row.line, PasteError::Reason::NoFreeId, "ID", {});
        v = Variant::fromInteger(++largest);
      } else if (v.kind() != Variant::Kind::Integer) {
        throw PasteError(row.line, PasteError::Reason::BadValue, "ID", v.toText());
      }
      if (!ids.insert(v.integer()).second)
        throw PasteError(row.line, PasteError::Reason::ExistingId, "ID", std::to_string(v.integer()));
    }
  }

  TKADaoDatabase& db = view.Database();
  {
    const Batch batch(view);
    db.BeginTransaction();
    try {
      for (const ParsedRow& row : rows) {
        view.Insert();
        for (std::size_t c = 0; c < row.values.size(); ++c)
          if (!row.values[c].isEmpty()) view.Fields()[c]->SetAsVariant(row.values[c]);
        view.Post();
      }
      db.CommitTransaction();
    } catch (...) {
      if (view.state() != TKADaoTable::State::Browse) view.Cancel();
      db.RollbackTransaction();
      view.Refresh();
      throw;
    }
    view.Refresh();
  }
  return static_cast<int>(rows.size());
}

void DeleteRows(TKADaoTable& view, std::vector<int> rows) {
  if (!view.Active()) throw std::runtime_error(view.Name() + ": the view is closed");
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
  // The numbers in the text, in order; an AM/PM marker where there is one.
  std::vector<int> numbers;
  std::vector<std::size_t> widths;
  bool pm = false, am = false;
  for (std::size_t i = 0; i < text.size();) {
    if (text[i] >= '0' && text[i] <= '9') {
      std::size_t j = i;
      int v = 0;
      while (j < text.size() && text[j] >= '0' && text[j] <= '9' && j - i < 9) v = v * 10 + (text[j++] - '0');
      if (j < text.size() && text[j] >= '0' && text[j] <= '9') return false;
      numbers.push_back(v);
      widths.push_back(j - i);
      i = j;
      continue;
    }
    const std::string rest = folded(text.substr(i, 2));
    if (rest == "pm") pm = true, i += 2;
    else if (rest == "am") am = true, i += 2;
    else if (std::string_view(" .-/:,T").find(text[i]) != std::string_view::npos) ++i;
    else return false;
  }
  if (numbers.size() != 3 && numbers.size() != 5 && numbers.size() != 6) return false;
  int year = 0, month = 0, day = 0;
  if (widths[0] == 4) {
    year = numbers[0], month = numbers[1], day = numbers[2];
  } else {
    // The order of day, month and year in the short date pattern.
    const std::string& p = formats.shortDate;
    const std::size_t d = p.find('d'), m = p.find('M'), y = p.find('y');
    if (d == std::string::npos || m == std::string::npos || y == std::string::npos) return false;
    std::vector<std::pair<std::size_t, int*>> order = {{d, &day}, {m, &month}, {y, &year}};
    std::sort(order.begin(), order.end());
    for (std::size_t k = 0; k < 3; ++k) *order[k].second = numbers[k];
    const std::size_t yearAt = static_cast<std::size_t>(std::find_if(order.begin(), order.end(), [&](auto& o) {
                                                          return o.second == &year;
                                                        }) - order.begin());
    if (widths[yearAt] <= 2) year += year < 50 ? 2000 : 1900;
  }
  int hour = numbers.size() > 3 ? numbers[3] : 0;
  const int minute = numbers.size() > 3 ? numbers[4] : 0;
  const int second = numbers.size() > 5 ? numbers[5] : 0;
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

}  // namespace quillet::analysis
