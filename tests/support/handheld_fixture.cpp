/*
 * Turns row structs into the handheld's record bytes and whole container files, and reads such
 * files back for checking. Rows go through recordOf, which chains Fields appends in record order;
 * tableRecords picks a table's rows by name, pdbBytes wraps the records in a 78-byte header, an
 * entry list and an optional two-byte gap, and writeFileBytes stores the result. parsePdb walks
 * the same layout the other way, taking each record's length from the next record's offset.
 * Multi-byte values are written and read most-significant byte first, and the functions keep no
 * state between calls.
 */
#include "tests/support/handheld_fixture.h"

#include <bit>
#include <cstdio>
#include <cstring>
#include <memory>
#include <stdexcept>
#include <utility>

namespace quillet::fixture {

namespace {

// Keeps only the low eight bits of v, so the wider writers below can pass shifted values without
// masking.
void put8(Bytes& b, std::uint32_t v) { b.push_back(static_cast<std::uint8_t>(v)); }
// Big-endian: put16(b, 0x1234) appends 12 34.
void put16(Bytes& b, std::uint32_t v) {
  put8(b, v >> 8);
  put8(b, v);
}
void put32(Bytes& b, std::uint32_t v) {
  put8(b, v >> 24);
  put8(b, v >> 16);
  put8(b, v >> 8);
  put8(b, v);
}
void putId(Bytes& b, std::int32_t v) { put32(b, static_cast<std::uint32_t>(v)); }
// Stores the float's bit pattern unchanged, so 1.0f becomes 3F 80 00 00.
void putF(Bytes& b, float v) { put32(b, std::bit_cast<std::uint32_t>(v)); }
// Texts end with one NUL byte; the bytes of s are copied as they are, any NUL among them included.
void putText(Bytes& b, const std::string& s) {
  b.insert(b.end(), s.begin(), s.end());
  put8(b, 0);
}

// A record's fields in the handheld's order and byte order.
struct Fields {
  Bytes b;
  // The comma expression appends first and then returns the builder, so calls chain in field
  // order.
  Fields& id(std::int32_t v) { return putId(b, v), *this; }
  Fields& real(float v) { return putF(b, v), *this; }
  Fields& byte(std::uint8_t v) { return put8(b, v), *this; }
  Fields& text(const std::string& s) { return putText(b, s), *this; }
  // Moves the bytes out, leaving b moved-from; call it once, at the end of the chain.
  Bytes take() { return std::move(b); }
};

// There is no bounds check, so callers keep at + 1 inside b.
std::uint16_t get16(const Bytes& b, std::size_t at) {
  return static_cast<std::uint16_t>((b[at] << 8) | b[at + 1]);
}
std::uint32_t get32(const Bytes& b, std::size_t at) {
  return (std::uint32_t{b[at]} << 24) | (std::uint32_t{b[at + 1]} << 16) | (std::uint32_t{b[at + 2]} << 8) | b[at + 3];
}

// Encodes each row with the recordOf overload for its type, keeping the rows' order.
template <typename Row>
std::vector<Bytes> recordsOf(const std::vector<Row>& rows) {
  std::vector<Bytes> out;
  out.reserve(rows.size());
  for (const Row& r : rows) out.push_back(recordOf(r));
  return out;
}

}  // namespace

// ---------------------------------------------------------------- rows

HandheldData sampleData() {
  HandheldData d;
  d.category1 = {{1, "Household"}, {2, "Travel"}};
  d.category2 = {{7, "Food"}, {8, "Fuel"}};
  d.category3 = {{1, "Work"}};
  d.category4 = {{-1, "None"}};
  d.currencies = {{1, 1.0f, "RUB"}, {2, 30.5f, "USD"}, {3, 0.1f, "XTS"}};
  d.balanceTypes = {{1, "Cash"}, {2, "Card"}};
  d.remindTypes = {{0, "Never"}, {1, "Daily"}};
  d.customNames = {"Purpose", "Kind", "Project", "Place"};
  d.accounts = {{.id = 10, .amount = 1500.25f, .currencyId = 1, .name = "Wallet", .notes = "pocket money"},
                {.id = 11, .amount = -20.0f, .currencyId = 2, .active = 0, .total = 2, .name = "Card", .notes = ""}};
  // Rows 101 and 102 name each other as mirrors; 101 is dated 29 February 2000, a leap day, and
  // 102 is dated 23:59:59 on 31 December 2003.
  d.transactions = {
      {.id = 100, .accFromId = 10, .amount = 12.5f, .currencyId = 1, .balanceTypeId = 1, .category1Id = 1,
       .category2Id = 7, .notes = "first\r\nsecond"},
      {.id = 101, .mirrorId = 102, .accToId = 11, .accFromId = 10, .amount = 0.1f, .currencyId = 2,
       .ownRate = 31.25f, .date = {0, 0, 0, 29, 2, 2000, 0}, .ownCurrency = 1, .add = 2, .mirror = 1, .cleared = 1},
      {.id = 102, .mirrorId = 101, .accToId = 10, .amount = 100.0f, .currencyId = 1, .remindTypeId = 1,
       .date = {59, 59, 23, 31, 12, 2003, 3}, .add = 1, .remind = 1, .receipt = 1, .billable = 1, .notes = "monthly"}};
  return d;
}

HandheldData syntheticData(int transactions, int otherRows) {
  HandheldData d;
  // At least one row per table, so the modulo arithmetic below never divides by zero and every
  // reference has a row to point at.
  const int n = otherRows > 0 ? otherRows : 1;
  auto name = [](const char* stem, int i) {
    std::string s = std::string(stem) + " " + std::to_string(i);
    s.append(static_cast<std::size_t>(i % 23), 'x');  // varied lengths, 50 bytes at most
    return s;
  };
  for (int i = 0; i < n; ++i) {
    d.category1.push_back({i + 1, name("Purpose", i)});
    d.category2.push_back({i + 1, name("Kind", i)});
    d.category3.push_back({i + 1, name("Project", i)});
    d.category4.push_back({i + 1, name("Place", i)});
    d.currencies.push_back({i + 1, 1.0f + static_cast<float>(i) * 0.25f, name("Cur", i)});
    d.balanceTypes.push_back({i + 1, name("Balance", i)});
    // Remind types are numbered from 0, unlike the other tables, to match remindTypeId = i % n
    // below.
    d.remindTypes.push_back({i, name("Remind", i)});
    d.customNames.push_back(name("List", i));
    AccountRow a;
    a.id = i + 1;
    a.amount = static_cast<float>(i) * 10.5f;
    a.currencyId = i % n + 1;
    a.active = static_cast<std::uint8_t>(i % 2);
    a.total = 1;
    a.name = name("Account", i);
    // Accounts with i divisible by 3 get empty notes; the others get i % 97 'n' bytes.
    a.notes = i % 3 ? std::string(static_cast<std::size_t>(i % 97), 'n') : std::string();
    d.accounts.push_back(a);
  }
  d.transactions.reserve(static_cast<std::size_t>(transactions > 0 ? transactions : 0));
  for (int i = 0; i < transactions; ++i) {
    TransactionRow t;
    t.id = i + 1;
    // Every tenth transaction (i = 0, 10, ...) names i + 2, the next row's id, as its mirror; the
    // others have 0.
    t.mirrorId = i % 10 == 0 ? i + 2 : 0;
    t.accToId = i % n + 1;
    // For n = 3 and i = 0, the target account is 1 and the source account is 2, so the two differ
    // whenever n > 1.
    t.accFromId = (i + 1) % n + 1;
    t.amount = static_cast<float>(i % 1000) * 1.25f;
    t.currencyId = i % n + 1;
    if (i % 4 == 0) t.ownRate = 2.5f;
    t.remindTypeId = i % n;
    t.balanceTypeId = i % n + 1;
    t.category1Id = i % n + 1;
    // The multipliers 7, 13 and 17 spread the category references differently across the n rows.
    t.category2Id = (i * 7) % n + 1;
    t.category3Id = (i * 13) % n + 1;
    t.category4Id = (i * 17) % n + 1;
    // Day i % 28 + 1 stays within 1..28, valid in every month, and years run from 1995 to 2024;
    // for example, i = 61 gives 13:01:01 on 6 February 1996.
    t.date = {static_cast<std::uint16_t>(i % 60), static_cast<std::uint16_t>((i / 60) % 60),
              static_cast<std::uint16_t>(i % 24),  static_cast<std::uint16_t>(i % 28 + 1),
              static_cast<std::uint16_t>(i % 12 + 1), static_cast<std::uint16_t>(1995 + i % 30), 0};
    // An optional in a condition tests whether it holds a value, so ownCurrency is 1 exactly on
    // the rows given an own rate, which is every fourth row.
    t.ownCurrency = t.ownRate ? 1 : 0;
    t.add = static_cast<std::uint8_t>(i % 2);
    t.cleared = static_cast<std::uint8_t>(i % 3 == 0);
    t.notes = "note " + std::to_string(i) + std::string(static_cast<std::size_t>(i % 41), 'z');
    d.transactions.push_back(std::move(t));
  }
  return d;
}

// ---------------------------------------------------------------- records

Bytes recordOf(const IdNameRow& row) { return Fields().id(row.id).text(row.name).take(); }

Bytes recordOf(const CurrencyRow& row) { return Fields().id(row.id).real(row.rate).text(row.name).take(); }

Bytes customNameRecord(const std::string& name) { return Fields().text(name).take(); }

Bytes recordOf(const AccountRow& row) {
  return Fields()
      .id(row.id)
      .real(row.amount)
      .id(row.currencyId)
      .byte(row.active)
      .byte(row.total)
      .text(row.name)
      .text(row.notes)
      .take();
}

Bytes recordOf(const TransactionRow& row) {
  Fields f;
  // Thirteen 4-byte fields (52 bytes), seven date words (14) and seven flag bytes (7) make 73
  // fixed bytes; the notes' terminating NUL brings the total to 74.
  f.b.reserve(74 + row.notes.size());
  for (std::int32_t v : {row.id, row.mirrorId, row.accToId, row.accFromId}) f.id(v);
  f.real(row.amount).id(row.currencyId);
  if (row.ownRate) f.real(*row.ownRate);
  else put32(f.b, 0xFFFFFFFFu);
  for (std::int32_t v : {row.remindTypeId, row.balanceTypeId, row.category1Id, row.category2Id, row.category3Id,
                         row.category4Id})
    f.id(v);
  const DateWords& w = row.date;
  // Each date word takes two big-endian bytes, so the year 2002 becomes 07 D2.
  for (std::uint16_t v : {w.second, w.minute, w.hour, w.day, w.month, w.year, w.seventh}) put16(f.b, v);
  for (std::uint8_t v : {row.ownCurrency, row.add, row.mirror, row.remind, row.receipt, row.billable, row.cleared})
    f.byte(v);
  return f.text(row.notes).take();
}

// CustomNames has no row struct, so its names are encoded one by one with customNameRecord.
std::vector<Bytes> tableRecords(const HandheldData& data, const std::string& table) {
  if (table == "Category1") return recordsOf(data.category1);
  if (table == "Category2") return recordsOf(data.category2);
  if (table == "Category3") return recordsOf(data.category3);
  if (table == "Category4") return recordsOf(data.category4);
  if (table == "Currency") return recordsOf(data.currencies);
  if (table == "BalanceType") return recordsOf(data.balanceTypes);
  if (table == "RemindType") return recordsOf(data.remindTypes);
  if (table == "CustomNames") {
    std::vector<Bytes> out;
    for (const auto& n : data.customNames) out.push_back(customNameRecord(n));
    return out;
  }
  if (table == "Account") return recordsOf(data.accounts);
  if (table == "Transaction") return recordsOf(data.transactions);
  throw std::invalid_argument("no handheld table named " + table);
}

// ---------------------------------------------------------------- files

Bytes pdbBytes(const std::string& name, const std::vector<Bytes>& records, const PdbOptions& options) {
  std::vector<PdbRecord> r;
  r.reserve(records.size());
  // Unique IDs are the record indexes and every attribute byte is 0.
  for (std::size_t i = 0; i < records.size(); ++i) r.push_back({records[i], 0, static_cast<std::uint32_t>(i)});
  return pdbBytes(name, r, options);
}

Bytes pdbBytes(const std::string& name, const std::vector<PdbRecord>& records, const PdbOptions& options) {
  // Bit 0 of the header attributes selects 10-byte resource entries (4-byte type, 2-byte id,
  // 4-byte offset) instead of 8-byte record entries (4-byte offset, attribute byte, 24-bit unique
  // ID).
  const bool resource = (options.attributes & 1) != 0;
  const std::size_t entry = resource ? 10 : 8;
  Bytes b;
  // At most 31 bytes of the name are kept, so the 32-byte field always ends in a NUL; resize pads
  // the rest with zeros.
  std::string n = name.substr(0, 31);
  b.insert(b.end(), n.begin(), n.end());
  b.resize(32, 0);
  put16(b, options.attributes);
  put16(b, 0);
  put32(b, options.creationDate);
  put32(b, options.modificationDate);
  // These four zero words are the last backup date, the modification number and the
  // application-info and sort-info offsets, in the order parsePdb reads them.
  for (int i = 0; i < 4; ++i) put32(b, 0);
  // Type and creator are cut or zero-padded to exactly four bytes each.
  for (const std::string* code : {&options.type, &options.creator}) {
    for (std::size_t i = 0; i < 4; ++i) put8(b, i < code->size() ? static_cast<unsigned char>((*code)[i]) : 0u);
  }
  // Zero unique-ID seed and next-record-list words end the fixed part at byte 76; the 16-bit
  // record count brings the header to 78.
  put32(b, 0);
  put32(b, 0);
  put16(b, static_cast<std::uint32_t>(records.size()));
  // The first record starts after the header, the list and the gap: three plain records with the
  // gap give 78 + 3 × 8 + 2 = 104.
  std::size_t offset = 78 + entry * records.size() + (options.gap ? 2 : 0);
  for (std::size_t i = 0; i < records.size(); ++i) {
    if (resource) {
      put32(b, 0x74535452u);  // "tSTR"
      put16(b, static_cast<std::uint32_t>(i));
      put32(b, static_cast<std::uint32_t>(offset));
    } else {
      put32(b, static_cast<std::uint32_t>(offset));
      put32(b, (std::uint32_t{records[i].attributes} << 24) | (records[i].uniqueId & 0x00FFFFFFu));
    }
    // Each offset adds the previous record's length, so the records lie end to end in list order,
    // as the final loop appends them.
    offset += records[i].data.size();
  }
  if (options.gap) {
    put8(b, 0);
    put8(b, 0);
  }
  for (const auto& r : records) b.insert(b.end(), r.data.begin(), r.data.end());
  return b;
}

std::string handheldFileName(const std::string& table) { return "QL_" + table + ".pdb"; }

std::string writeHandheldFile(const std::string& folder, const HandheldData& data, const std::string& table) {
  const std::string path = folder + "/" + handheldFileName(table);
  // The database name inside the file is the file name without ".pdb".
  writeFileBytes(path, pdbBytes("QL_" + table, tableRecords(data, table)));
  return path;
}

std::vector<std::string> writeHandheldFolder(const std::string& folder, const HandheldData& data) {
  static const char* const kTables[10] = {"Category1",   "Category2",  "Category3",   "Category4", "Currency",
                                          "BalanceType", "RemindType", "CustomNames", "Account",   "Transaction"};
  std::vector<std::string> paths;
  // Paths come back in kTables order.
  for (const char* t : kTables) paths.push_back(writeHandheldFile(folder, data, t));
  return paths;
}

void writeFileBytes(const std::string& path, const Bytes& bytes) {
  // With fclose as the deleter, the file is closed on every throw below.
  std::unique_ptr<std::FILE, int (*)(std::FILE*)> f(std::fopen(path.c_str(), "wb"), std::fclose);
  if (!f) throw std::runtime_error("cannot create " + path);
  // Nothing is written for empty bytes, which leaves an empty file.
  if (!bytes.empty() && std::fwrite(bytes.data(), 1, bytes.size(), f.get()) != bytes.size())
    throw std::runtime_error("cannot write " + path);
  // Closing by hand after release reports a failed final flush, which the deleter would ignore,
  // and keeps the deleter from closing the file a second time.
  if (std::fclose(f.release()) != 0) throw std::runtime_error("cannot write " + path);
}

Bytes readFileBytes(const std::string& path) {
  std::unique_ptr<std::FILE, int (*)(std::FILE*)> f(std::fopen(path.c_str(), "rb"), std::fclose);
  if (!f) throw std::runtime_error("cannot open " + path);
  Bytes out;
  std::uint8_t chunk[65536];
  std::size_t n;
  while ((n = std::fread(chunk, 1, sizeof chunk, f.get())) > 0) out.insert(out.end(), chunk, chunk + n);
  if (std::ferror(f.get())) throw std::runtime_error("cannot read " + path);
  return out;
}

// ---------------------------------------------------------------- reading back

ParsedPdb parsePdb(const Bytes& file) {
  if (file.size() < 78) throw std::runtime_error("shorter than a header");
  ParsedPdb p;
  const char* raw = reinterpret_cast<const char*>(file.data());
  // The name ends at the first NUL, or after 32 bytes if the field contains none.
  p.name.assign(raw, ::strnlen(raw, 32));
  p.attributes = get16(file, 32);
  p.version = get16(file, 34);
  p.creationDate = get32(file, 36);
  p.modificationDate = get32(file, 40);
  p.lastBackupDate = get32(file, 44);
  p.modificationNumber = get32(file, 48);
  p.appInfoOffset = get32(file, 52);
  p.sortInfoOffset = get32(file, 56);
  p.type.assign(raw + 60, 4);
  p.creator.assign(raw + 64, 4);
  p.uniqueIdSeed = get32(file, 68);
  p.nextRecordList = get32(file, 72);
  p.recordCount = get16(file, 76);
  // Resource databases use 10-byte entries, which this reader does not parse.
  if (p.attributes & 1) throw std::runtime_error("a resource database");
  const std::size_t n = p.recordCount;
  // Every 8-byte entry must lie inside the file before any offset is read from it.
  if (file.size() < 78 + 8 * n) throw std::runtime_error("shorter than its record list");
  for (std::size_t i = 0; i < n; ++i) p.offsets.push_back(get32(file, 78 + 8 * i));
  for (std::size_t i = 0; i < n; ++i) {
    const std::size_t begin = p.offsets[i];
    // A record's length is the distance to the next offset; the last record runs to the end of the
    // file, so any bytes after it count as part of it.
    const std::size_t end = i + 1 < n ? p.offsets[i + 1] : file.size();
    if (begin > end || end > file.size()) throw std::runtime_error("offsets out of order or outside the file");
    PdbRecord r;
    // The high byte is the attribute byte and the low 24 bits are the unique ID, the reverse of
    // how pdbBytes packs them.
    const std::uint32_t word = get32(file, 78 + 8 * i + 4);
    r.attributes = static_cast<std::uint8_t>(word >> 24);
    r.uniqueId = word & 0x00FFFFFFu;
    r.data.assign(file.begin() + static_cast<std::ptrdiff_t>(begin), file.begin() + static_cast<std::ptrdiff_t>(end));
    p.records.push_back(std::move(r));
  }
  return p;
}

ParsedPdb parsePdbFile(const std::string& path) { return parsePdb(readFileBytes(path)); }

// Uppercase digits with one space between bytes: {0x07, 0x46} gives "07 46", and empty input gives
// "".
std::string hex(const Bytes& bytes) {
  static const char* digits = "0123456789ABCDEF";
  std::string s;
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    if (i) s += ' ';
    s += digits[bytes[i] >> 4];
    s += digits[bytes[i] & 15];
  }
  return s;
}

}  // namespace quillet::fixture
