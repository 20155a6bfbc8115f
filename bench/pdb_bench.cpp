// Import and export of a full handheld folder (32,767 transactions, a few hundred rows in
// each other table) beside their floors, measured in the same run:
//   import floor: the same files read and parsed by a bare loop, the rows inserted with
//                 bare prepared statements in one transaction (after deleting the old rows
//                 in it), then the same compaction: VACUUM INTO a private copy beside the
//                 file, fsync, close, rename over the file, open again;
//   export floor: the same rows read with a bare SELECT, the records built by a bare loop
//                 and each file written with one write beside it, synced and renamed into
//                 place (as durable as the program's own files).
// Prints the times (best, median and worst of the repetitions) and the ratios; goal <= 1.3.
//   bench_pdb_bench [repetitions] [transactions]   (repetitions also QUILLET_BENCH_RUNS, default 5)
#include <fcntl.h>
#include <sqlite3.h>
#include <unistd.h>

#include <algorithm>
#include <bit>
#include <cstdio>
#include <cstring>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "exchange/transfer.h"
#include "pdb/records.h"
#include "store/datamodule.h"
#include "store/datetime.h"
#include "tests/support/handheld_fixture.h"
#include "tests/support/temp_store.h"
#include "timing.h"

namespace {

using namespace quillet;
using Bytes = std::vector<std::uint8_t>;

// Status reports, warnings and beeps go nowhere; an error throws instead, so main's catch prints
// it and the run ends with status 1.
class QuietUi : public exchange::ExchangeUi {
 public:
  void status(const std::string&) override {}
  void error(const std::string& text) override { throw std::runtime_error("exchange error: " + text); }
  void warning(const std::string&) override {}
  void beep() override {}
};

using bench::Samples;

// The seconds one call of f takes.
double secondsOf(const std::function<void()>& f) {
  // The stopwatch starts when made, so the time covers f alone; a throw from f passes through
  // without a sample being taken.
  const bench::Stopwatch watch;
  f();
  return watch.seconds();
}

// ---------------------------------------------------------------- bare SQLite

void check(sqlite3* db, int rc) {
  // SQLITE_DONE and SQLITE_ROW count as success too, so one check serves prepare, exec and step
  // alike; any other code throws with the connection's last error message.
  if (rc != SQLITE_OK && rc != SQLITE_DONE && rc != SQLITE_ROW) throw std::runtime_error(sqlite3_errmsg(db));
}
void exec(sqlite3* db, const char* sql) { check(db, sqlite3_exec(db, sql, nullptr, nullptr, nullptr)); }

// Owns one prepared statement and finalizes it on scope exit, also when a check throws; finalizing
// a null pointer is a no-op in SQLite, which lets floorCompact hand the statement back early.
struct Stmt {
  sqlite3_stmt* s = nullptr;
  Stmt(sqlite3* db, const std::string& sql) { check(db, sqlite3_prepare_v2(db, sql.c_str(), -1, &s, nullptr)); }
  ~Stmt() { sqlite3_finalize(s); }
  Stmt(const Stmt&) = delete;
  Stmt& operator=(const Stmt&) = delete;
};

sqlite3* openFloorFile(const std::string& path) {
  sqlite3* db = nullptr;
  if (sqlite3_open(path.c_str(), &db) != SQLITE_OK) throw std::runtime_error("cannot open " + path);
  // Exclusive locking keeps the file lock once it is taken, so the floor's transactions do not
  // take and drop it each time.
  exec(db, "PRAGMA locking_mode=EXCLUSIVE;");
  return db;
}

// The compaction at its barest: the copy written by the open connection, synced, the
// connection closed, the copy renamed over the file and the file opened again.
void floorCompact(sqlite3*& db, const std::string& path) {
  // The copy goes into the file's own folder so the later rename stays on one file system; for a
  // path without a slash, rfind gives npos, npos + 1 wraps to 0, and the copy lands in the working
  // folder.
  std::string copy = path.substr(0, path.rfind('/') + 1) + "mdbXXXXXX";
  // mkstemp leaves an empty file, which VACUUM INTO accepts as its target; the descriptor is kept
  // only for the fsync below.
  const int fd = ::mkstemp(copy.data());
  if (fd < 0) throw std::runtime_error("mkstemp");
  Stmt vacuum(db, "VACUUM INTO ?1");
  sqlite3_bind_text(vacuum.s, 1, copy.c_str(), -1, SQLITE_TRANSIENT);
  check(db, sqlite3_step(vacuum.s));
  // Both descriptors refer to the same file, so this fsync flushes the bytes SQLite wrote through
  // its own descriptor.
  if (::fsync(fd) != 0) throw std::runtime_error("fsync");
  ::close(fd);
  // sqlite3_close refuses to close while a statement is still unfinalized, so this must come
  // first; the null pointer makes Stmt's destructor finalize nothing.
  sqlite3_finalize(vacuum.s);
  vacuum.s = nullptr;
  sqlite3_close(db);
  // The rename replaces the old file in one step, and the connection is then reopened on the
  // compacted file with the same exclusive locking.
  if (::rename(copy.c_str(), path.c_str()) != 0) throw std::runtime_error("rename");
  db = openFloorFile(path);
}

// The ten tables made by the store itself, in a file of their own.
sqlite3* openFloorStore(const std::string& path) {
  {
    // Activating the store's own database object makes its tables in the empty file; the block
    // closes it before the bare connection opens the same file.
    TKADaoDatabase made;
    made.Database = path;
    made.SetActive(true);
    made.SetActive(false);
  }
  return openFloorFile(path);
}

// Handheld numbers are big-endian: the bytes 00 00 01 2C read as 300.
std::uint32_t be32(const std::uint8_t* p) {
  return (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) | (std::uint32_t{p[2]} << 8) | p[3];
}
std::uint16_t be16(const std::uint8_t* p) { return static_cast<std::uint16_t>((p[0] << 8) | p[1]); }
// A 32-bit big-endian IEEE float, widened to double for binding.
double f32(const std::uint8_t* p) { return static_cast<double>(std::bit_cast<float>(be32(p))); }
// Binds the NUL-terminated text at p without a copy (SQLITE_STATIC), so the file buffer must
// outlive the step; p then moves past the terminator to the next field.
void bindText(sqlite3_stmt* s, int i, const std::uint8_t*& p) {
  const auto* t = reinterpret_cast<const char*>(p);
  const std::size_t n = std::strlen(t);
  sqlite3_bind_text(s, i, t, static_cast<int>(n), SQLITE_STATIC);
  p += n + 1;
}

// The size comes from seeking to the end; the whole file is then read in one call.
Bytes readWhole(const std::string& path) {
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) throw std::runtime_error("cannot open " + path);
  std::fseek(f, 0, SEEK_END);
  Bytes b(static_cast<std::size_t>(std::ftell(f)));
  std::fseek(f, 0, SEEK_SET);
  if (std::fread(b.data(), 1, b.size(), f) != b.size()) throw std::runtime_error("cannot read " + path);
  std::fclose(f);
  return b;
}

// Indexed like kDataTables: floorImport reads the file of kDataTables[table], inserts with
// kInsert[table] and picks the field layout by the same index (4 Currency, 7 CustomNames, 8
// Account, 9 Transaction, the rest ID and NAME). The placeholders follow the order of the fields
// in a record.
const char* const kInsert[10] = {
    "INSERT INTO [Category1] (ID, NAME) VALUES (?,?)",   "INSERT INTO [Category2] (ID, NAME) VALUES (?,?)",
    "INSERT INTO [Category3] (ID, NAME) VALUES (?,?)",   "INSERT INTO [Category4] (ID, NAME) VALUES (?,?)",
    "INSERT INTO [Currency] (ID, RATE, NAME) VALUES (?,?,?)", "INSERT INTO [BalanceType] (ID, NAME) VALUES (?,?)",
    "INSERT INTO [RemindType] (ID, NAME) VALUES (?,?)",  "INSERT INTO [CustomNames] (NAME) VALUES (?)",
    "INSERT INTO [Account] (ID, AMOUNT, CURRENCY_ID, FACTIVE, FTOTAL, NAME, NOTES) VALUES (?,?,?,?,?,?,?)",
    "INSERT INTO [Transaction] (ID, MIRROR_ID, ACC_TO_ID, ACC_FROM_ID, AMOUNT, CURRENCY_ID, CURRENCY_RATE, "
    "REMINDTYPE_ID, BALANCETYPE_ID, CATEGORY1_ID, CATEGORY2_ID, CATEGORY3_ID, CATEGORY4_ID, DATE, FOWNCURRENCY, "
    "FADD, FMIRROR, FREMIND, FRECEIPT, FBILLABLE, FCLEARED, NOTES) VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)",
};

// Old rows are deleted and each record is decoded straight into a bound insert, all inside one
// transaction, so the whole fill commits once.
void floorImport(sqlite3* db, const std::string& folder) {
  exec(db, "BEGIN;");
  for (const char* t : kDataTables) exec(db, ("DELETE FROM [" + std::string(t) + "];").c_str());
  for (int table = 0; table < 10; ++table) {
    const Bytes file = readWhole(folder + "/" + fixture::handheldFileName(kDataTables[table]));
    Stmt st(db, kInsert[table]);
    sqlite3_stmt* s = st.s;
    // The header holds the record count as 16 bits at byte 76; from byte 78 there is one 8-byte
    // entry per record, whose first 4 bytes give the record's offset in the file. floorExport
    // writes the same layout.
    const std::uint16_t n = be16(file.data() + 76);
    for (std::uint32_t r = 0; r < n; ++r) {
      const std::uint8_t* p = file.data() + be32(file.data() + 78 + 8 * r);
      int col = 1;
      // Each reader binds the next column and moves p past its bytes: 4 for an integer or a float,
      // 1 for a flag, where any nonzero byte binds 1.
      auto i32 = [&] {
        sqlite3_bind_int(s, col++, static_cast<std::int32_t>(be32(p)));
        p += 4;
      };
      auto real = [&] {
        sqlite3_bind_double(s, col++, f32(p));
        p += 4;
      };
      auto flag = [&] { sqlite3_bind_int(s, col++, *p++ ? 1 : 0); };
      switch (table) {
        case 4:
          i32();
          real();
          bindText(s, col++, p);
          break;
        case 7:
          bindText(s, col++, p);
          break;
        case 8:
          i32();
          real();
          i32();
          flag();
          flag();
          bindText(s, col++, p);
          bindText(s, col++, p);
          break;
        case 9: {
          // ID, MIRROR_ID, ACC_TO_ID, ACC_FROM_ID, then AMOUNT as the fifth value (a float), then
          // CURRENCY_ID.
          for (int k = 0; k < 6; ++k) {
            if (k == 4) {
              real();
            } else {
              i32();
            }
          }
          // An all-ones rate word binds 0.0 instead of being read as a float.
          if (be32(p) == 0xFFFFFFFFu) {
            sqlite3_bind_double(s, col++, 0.0);
            p += 4;
          } else {
            real();
          }
          // REMINDTYPE_ID, BALANCETYPE_ID and the four category IDs.
          for (int k = 0; k < 6; ++k) i32();
          // The date is seven 16-bit words with the second first and the year sixth; the seventh
          // is skipped, so p moves 14 bytes, and the six words are passed last to first.
          const int w[6] = {be16(p), be16(p + 2), be16(p + 4), be16(p + 6), be16(p + 8), be16(p + 10)};
          p += 14;
          sqlite3_bind_double(s, col++, EncodeDateTime(w[5], w[4], w[3], w[2], w[1], w[0]));
          // FOWNCURRENCY through FCLEARED, then NOTES: 22 bound columns in all, matching the
          // placeholders.
          for (int k = 0; k < 7; ++k) flag();
          bindText(s, col++, p);
          break;
        }
        default:
          i32();
          bindText(s, col++, p);
      }
      // Reset lets the statement take the next row; each new binding overwrites the old one at the
      // same index.
      check(db, sqlite3_step(s));
      sqlite3_reset(s);
    }
  }
  exec(db, "COMMIT;");
}

// ---------------------------------------------------------------- export floor

struct Out {
  // A big-endian output buffer: u32 writes through two u16 calls and u16 through two u8 calls, so
  // 300 goes out as 00 00 01 2C.
  Bytes b;
  void u8(std::uint32_t v) { b.push_back(static_cast<std::uint8_t>(v)); }
  void u16(std::uint32_t v) {
    u8(v >> 8);
    u8(v);
  }
  void u32(std::uint32_t v) {
    u16(v >> 16);
    u16(v);
  }
  // Values are narrowed to single precision, the same 4-byte float that f32 reads back.
  void f(double v) { u32(std::bit_cast<std::uint32_t>(static_cast<float>(v))); }
  // Keeps at most 4095 bytes of the column text, dropping carriage returns when strip is set
  // (these do not count toward the limit), then always adds the NUL terminator that bindText
  // relies on.
  void text(sqlite3_stmt* s, int c, bool strip) {
    const auto* t = sqlite3_column_text(s, c);
    const int n = sqlite3_column_bytes(s, c);
    for (int i = 0, kept = 0; i < n && kept < 4095; ++i) {
      if (strip && t[i] == '\r') continue;
      b.push_back(t[i]);
      ++kept;
    }
    b.push_back(0);
  }
};

// Same table order and column order as kInsert, so each case below mirrors floorImport's field
// layout.
const char* const kSelect[10] = {
    "SELECT ID, NAME FROM [Category1]",          "SELECT ID, NAME FROM [Category2]",
    "SELECT ID, NAME FROM [Category3]",          "SELECT ID, NAME FROM [Category4]",
    "SELECT ID, RATE, NAME FROM [Currency]",     "SELECT ID, NAME FROM [BalanceType]",
    "SELECT ID, NAME FROM [RemindType]",         "SELECT NAME FROM [CustomNames]",
    "SELECT ID, AMOUNT, CURRENCY_ID, FACTIVE, FTOTAL, NAME, NOTES FROM [Account]",
    "SELECT ID, MIRROR_ID, ACC_TO_ID, ACC_FROM_ID, AMOUNT, CURRENCY_ID, CURRENCY_RATE, REMINDTYPE_ID, "
    "BALANCETYPE_ID, CATEGORY1_ID, CATEGORY2_ID, CATEGORY3_ID, CATEGORY4_ID, DATE, FOWNCURRENCY, FADD, FMIRROR, "
    "FREMIND, FRECEIPT, FBILLABLE, FCLEARED, NOTES FROM [Transaction]",
};

// For each table, every row is encoded into data and its size noted. The file buffer then gets the
// header, the offset list, a two-byte gap and the records, and replaces the handheld file.
void floorExport(sqlite3* db, const std::string& folder) {
  Out data;
  Out file;
  std::vector<std::uint32_t> sizes;
  for (int table = 0; table < 10; ++table) {
    Stmt st(db, kSelect[table]);
    sqlite3_stmt* s = st.s;
    data.b.clear();
    sizes.clear();
    Out& o = data;
    while (sqlite3_step(s) == SQLITE_ROW) {
      const std::size_t start = o.b.size();
      auto i32 = [&](int c) { o.u32(static_cast<std::uint32_t>(sqlite3_column_int(s, c))); };
      switch (table) {
        case 4:
          i32(0);
          o.f(sqlite3_column_double(s, 1));
          o.text(s, 2, false);
          break;
        case 7:
          o.text(s, 0, false);
          break;
        case 8:
          i32(0);
          o.f(sqlite3_column_double(s, 1));
          i32(2);
          o.u8(sqlite3_column_int(s, 3) ? 1 : 0);
          o.u8(sqlite3_column_int(s, 4) ? 1 : 0);
          o.text(s, 5, false);
          o.text(s, 6, true);
          break;
        case 9: {
          // Columns 4 and 6 (AMOUNT and CURRENCY_RATE) go out as floats, the other eleven as
          // 32-bit integers.
          for (int c = 0; c < 13; ++c) (c == 4 || c == 6) ? o.f(sqlite3_column_double(s, c)) : i32(c);
          const DateTimeParts d = DecodeDateTime(sqlite3_column_double(s, 13));
          // Second up to year, then a zero word: the 14 bytes floorImport steps over.
          for (int w : {d.second, d.minute, d.hour, d.day, d.month, d.year, 0}) o.u16(static_cast<std::uint32_t>(w));
          for (int c = 14; c < 21; ++c) o.u8(sqlite3_column_int(s, c) ? 1 : 0);
          o.text(s, 21, true);
          break;
        }
        default:
          i32(0);
          o.text(s, 1, false);
      }
      sizes.push_back(static_cast<std::uint32_t>(o.b.size() - start));
    }
    // Header, list, gap and records in one buffer, written at once.
    const std::string name = std::string("QL_") + kDataTables[table];
    // A 78-byte zeroed header: the name at its start, eight tag bytes at 60 and the record count
    // at 76, high byte first.
    file.b.assign(78, 0);
    std::memcpy(file.b.data(), name.data(), name.size());
    std::memcpy(file.b.data() + 60, "DATAIDql", 8);
    file.b[76] = static_cast<std::uint8_t>(sizes.size() >> 8);
    file.b[77] = static_cast<std::uint8_t>(sizes.size());
    // The first record starts after the header, the 8-byte entries and the 2-byte gap: with 300
    // rows that is 78 + 2400 + 2 = 2480. Each following offset adds the previous record's size.
    std::uint32_t offset = static_cast<std::uint32_t>(80 + 8 * sizes.size());
    for (std::size_t i = 0; i < sizes.size(); ++i) {
      file.u32(offset);
      // The entry's second word is the record's index.
      file.u32(static_cast<std::uint32_t>(i));
      offset += sizes[i];
    }
    file.u16(0);
    file.b.insert(file.b.end(), data.b.begin(), data.b.end());
    // As durable as the program's files: written beside, synced, renamed, folder synced.
    const std::string path = folder + "/" + fixture::handheldFileName(kDataTables[table]);
    const std::string temp = path + ".tmp";
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd < 0) throw std::runtime_error("cannot create " + temp);
    // A short write and a failed fsync both end the run through the throw.
    if (::write(fd, file.b.data(), file.b.size()) != static_cast<ssize_t>(file.b.size()) || ::fsync(fd) != 0)
      throw std::runtime_error("write");
    ::close(fd);
    if (::rename(temp.c_str(), path.c_str()) != 0) throw std::runtime_error("rename");
    // Syncing the folder makes the rename itself reach the disk, not just the file's bytes.
    const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY);
    ::fsync(dir);
    ::close(dir);
  }
}

// ---------------------------------------------------------------- the program's own work

// The import's inner part without emptying the store: batch mode and the ten files, with
// the time of each phase added to the given timings when asked.
struct Phases {
  // Samples for entering batch mode, for the ten importPdb calls and for finishing batch mode.
  Samples on, files, off;
};
// One stopwatch, restarted between phases, times the three steps; any importPdb result other than
// 0 throws. Without phases the fill runs untimed.
void decodeOnly(TDM& dm, const std::string& folder, Phases* phases = nullptr) {
  bench::Stopwatch watch;
  BatchModeGuard batch(dm);
  const double on = watch.seconds();
  watch.restart();
  for (int i = 0; i < 10; ++i) {
    const std::string path = folder + "/" + fixture::handheldFileName(kDataTables[i]);
    if (pdb::importPdb(path.c_str(), pdb::kTableLayouts[i].decode) != 0) throw std::runtime_error("import");
  }
  const double files = watch.seconds();
  watch.restart();
  // Finishing is called here so that its cost is measured as a phase of its own rather than at the
  // guard's scope end.
  batch.finish();
  const double off = watch.seconds();
  if (phases) {
    phases->on.add(on);
    phases->files.add(files);
    phases->off.add(off);
  }
}

// Empties each table and refreshes its view, so the next fill starts from an empty store.
void emptyViews(TDM& dm) {
  for (int i = 0; i < 10; ++i) {
    dm.Database->EmptyTable(kDataTables[i]);
    dm.DataView(i).Refresh();
  }
}

// Seconds are shown as milliseconds.
void print(const char* what, const Samples& s) {
  const bench::Timing t = s.timing();
  std::printf("  %-44s best %9.1f ms   median %9.1f ms   worst %9.1f ms\n", what, t.best * 1e3, t.median * 1e3,
              t.worst * 1e3);
}
// Prints the best-to-best and median-to-median ratios, and only the median decides the goal: 260
// ms against 200 ms gives 1.30, which is met.
void ratio(const char* what, const Samples& a, const Samples& b) {
  const bench::Timing x = a.timing(), y = b.timing();
  std::printf("  %-44s best %6.2f   median %6.2f   %s\n", what, x.best / y.best, x.median / y.median,
              x.median / y.median <= 1.3 ? "(goal <= 1.3 met)" : "(goal <= 1.3 NOT met)");
}

}  // namespace

int main(int argc, char** argv) {
  // A repetition count below 1 becomes 1; the transaction count is used as given.
  const int reps = argc > 1 ? std::max(1, std::atoi(argv[1])) : bench::runCount(5);
  const int transactions = argc > 2 ? std::atoi(argv[2]) : 32767;
  const int others = 300;
  try {
    fixture::TempStore store;
    const std::string in = store.dir.makeDir("in");
    const std::string out = store.dir.makeDir("out");
    const std::string floorOut = store.dir.makeDir("floor-out");
    // The input folder is written once and read by every import, the program's and the floor's.
    fixture::writeHandheldFolder(in, fixture::syntheticData(transactions, others));
    const std::string floorPath = store.dir.file("floor.mdb");
    sqlite3* floorDb = openFloorStore(floorPath);
    QuietUi ui;
    TDM& dm = store.dm();

    Samples importFull, importInner, importFloor, exportProduct, exportFloor;
    Phases phases;
    // Each repetition runs the full import, empties the views so the inner fill starts from empty,
    // then runs the floor import and compaction, and finally both exports, each from its own
    // store.
    for (int r = 0; r < reps; ++r) {
      importFull.add(secondsOf([&] {
        if (exchange::importFromFolder(dm, in, ui) != 0) throw std::runtime_error("import failed");
      }));
      emptyViews(dm);
      importInner.add(secondsOf([&] { decodeOnly(dm, in, &phases); }));
      importFloor.add(secondsOf([&] {
        floorImport(floorDb, in);
        floorCompact(floorDb, floorPath);
      }));
      exportProduct.add(secondsOf([&] {
        if (exchange::exportToFolder(dm, out, std::nullopt, ui) != 0) throw std::runtime_error("export failed");
      }));
      exportFloor.add(secondsOf([&] { floorExport(floorDb, floorOut); }));
    }
    // After the last repetition the program's store must hold exactly the folder's transactions.
    if (dm.Transaction->RecordCount() != transactions) throw std::runtime_error("wrong row count");

    // Where EmptyAllTables spends its time, step by step, on the full store.
    Samples deletes, deletesAtOnce, destroy, create, emptyAll;
    Phases afterEmptyAll;
    for (int r = 0; r < reps; ++r) {  // the store holds the folder's rows at each step's start
      // The import's own order: EmptyAllTables, then the files into the compacted store.
      emptyAll.add(secondsOf([&] { dm.EmptyAllTables(); }));
      // Refills the store so the steps below start full, and records the fill's phases into the
      // just-compacted store.
      decodeOnly(dm, in, &afterEmptyAll);
      // The same steps one by one.
      deletes.add(secondsOf([&] {
        // Each DELETE runs on its own, without an explicit transaction around the ten.
        for (const char* t : kDataTables) dm.Database->EmptyTable(t);
      }));
      destroy.add(secondsOf([&] { dm.DataModuleDestroy(); }));
      create.add(secondsOf([&] { dm.DataModuleCreate(); }));
      // DataModuleCreate reopened an emptied store; this fill brings the rows back before the
      // transaction variant deletes them again.
      decodeOnly(dm, in);
      // What one transaction around the deletes would cost.
      deletesAtOnce.add(secondsOf([&] {
        dm.Database->BeginTransaction();
        for (const char* t : kDataTables) dm.Database->EmptyTable(t);
        dm.Database->CommitTransaction();
      }));
      // Empties and refills so the next repetition again starts with the folder's rows.
      emptyViews(dm);
      decodeOnly(dm, in);
    }
    // Both exports must have written the same records.
    for (const char* t : kDataTables) {
      // Each table's file from both exports is parsed and compared record by record, byte for
      // byte.
      const auto a = fixture::parsePdbFile(out + "/" + fixture::handheldFileName(t));
      const auto b = fixture::parsePdbFile(floorOut + "/" + fixture::handheldFileName(t));
      if (a.records.size() != b.records.size()) throw std::runtime_error(std::string("floor differs: ") + t);
      for (std::size_t i = 0; i < a.records.size(); ++i)
        if (a.records[i].data != b.records[i].data) throw std::runtime_error(std::string("floor differs: ") + t);
    }
    // The floor connection is closed only after all floor steps and the comparison are done.
    sqlite3_close(floorDb);

    std::printf("Handheld folder: %d transactions, %d rows in each other table; %d repetitions\n", transactions,
                others, reps);
    print("import (importFromFolder: empty, fill, compact)", importFull);
    print("import's fill alone (batch mode, ten files)", importInner);
    print("import floor (bare fill + compaction)", importFloor);
    print("export (exportToFolder)", exportProduct);
    print("export floor (bare SELECT, one synced write/file)", exportFloor);
    std::printf("  the fill alone, phase by phase:\n");
    print("  BatchModeOn", phases.on);
    print("  importPdb of the ten files (decode, insert)", phases.files);
    print("  BatchModeOff (commit, filter back on)", phases.off);
    print("EmptyAllTables on the full store", emptyAll);
    print("  then the ten files into the compacted store", afterEmptyAll.files);
    print("  then BatchModeOff", afterEmptyAll.off);
    std::printf("  EmptyAllTables, step by step:\n");
    print("  DELETE FROM the ten tables, one by one", deletes);
    print("  DataModuleDestroy (close, VACUUM INTO, fsync)", destroy);
    print("  DataModuleCreate (open, read the views)", create);
    print("  (the DELETEs in one transaction instead)", deletesAtOnce);
    // The import ratio uses the full importFromFolder time, emptying and compaction included,
    // against the floor's fill plus compaction.
    ratio("import / floor", importFull, importFloor);
    ratio("export / floor", exportProduct, exportFloor);
  } catch (const std::exception& e) {
    // Any throw ends here with status 1, whether it comes from a bench step, a SQLite check or
    // QuietUi's error.
    std::fprintf(stderr, "bench failed: %s\n", e.what());
    return 1;
  }
  return 0;
}
