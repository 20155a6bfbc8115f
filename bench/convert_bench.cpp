// Converting 32,767 transactions to each finance format beside its floor: a bare prepared
// SELECT of the same rows (every column of the table; a format reads only those it writes)
// plus one buffered write of the same bytes, synced as the converter syncs its file. Prints
// each ratio (goal <= 2) and the process's peak memory (goal < 64 MiB).
#include <sqlite3.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "timing.h"
#include "interchange/book.h"
#include "interchange/convert.h"
#include "full_store.h"

using namespace quillet;
namespace fs = std::filesystem;

namespace {

constexpr int kRows = 32767;
const int kRuns = bench::runCount(7);

using bench::Timing;

// The floor's reading: every transaction column, texts touched as the converter copies them.
std::size_t selectAll(sqlite3* db) {
  sqlite3_stmt* st = nullptr;
  sqlite3_prepare_v2(db, "SELECT * FROM [Transaction] ORDER BY rowid", -1, &st, nullptr);
  std::size_t touched = 0;
  const int columns = sqlite3_column_count(st);
  while (sqlite3_step(st) == SQLITE_ROW) {
    for (int c = 0; c < columns; ++c) {
      if (sqlite3_column_type(st, c) == SQLITE_TEXT)
        touched += static_cast<std::size_t>(sqlite3_column_bytes(st, c));
      else
        touched += static_cast<std::size_t>(sqlite3_column_double(st, c) != 0);
    }
  }
  sqlite3_finalize(st);
  return touched;
}

void writeOnce(const std::string& path, const std::string& bytes) {
  std::FILE* f = std::fopen(path.c_str(), "wb");
  std::fwrite(bytes.data(), 1, bytes.size(), f);
  std::fflush(f);
  ::fsync(fileno(f));
  std::fclose(f);
}

}  // namespace

int main() {
  bench::FullStore store(kRows, "INSERT INTO _AllFilters (BALANCE_CURRENCY) VALUES (1);");
  TDM* dm = store.dm.get();
  const fs::path& dir = store.dir;

  std::printf("converting %d transactions, %d runs each in turns with the floor (median, best..worst)\n", kRows, kRuns);

  bool ok = true;
  for (const auto format : {interchange::Format::Qif, interchange::Format::Ofx, interchange::Format::Csv,
                            interchange::Format::Journal}) {
    const std::string out = (dir / (std::string("out.") + interchange::FormatName(format))).string();
    // A first conversion, untimed, gives the bytes the floor writes; then the two in turns.
    interchange::Converted done = interchange::ConvertStore(*dm, format, "", out);
    std::string bytes(done.bytes, 'x');
    {
      std::FILE* f = std::fopen(out.c_str(), "rb");
      if (!f || std::fread(bytes.data(), 1, bytes.size(), f) != bytes.size()) ok = false;
      if (f) std::fclose(f);
    }
    const std::string floorOut = (dir / "floor.out").string();
    std::size_t touched = 0;
    const auto [convert, floor] = bench::timeInTurns(
        kRuns, [&] { done = interchange::ConvertStore(*dm, format, "", out); },
        [&] {
          touched += selectAll(dm->Database->handle());
          writeOnce(floorOut, bytes);
        });
    ok = ok && done.transactions == static_cast<std::size_t>(kRows) && touched > 0;
    std::printf("%-8s %6.1f MB  convert %7.1f ms (%.1f..%.1f)  floor %7.1f ms (%.1f..%.1f)  ratio %.2f (goal <= 2.00)\n",
                interchange::FormatName(format), static_cast<double>(done.bytes) / 1e6, convert.median * 1e3,
                convert.best * 1e3, convert.worst * 1e3, floor.median * 1e3, floor.best * 1e3, floor.worst * 1e3,
                convert.median / floor.median);
  }
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  std::printf("peak memory of the process: %.1f MiB (goal < 64)\n", static_cast<double>(usage.ru_maxrss) / 1024.0);

  // Where the time goes (after the peak is taken: this keeps a book and its whole text).
  std::printf("where the time goes (medians):\n");
  std::size_t touched = 0;
  const Timing select = bench::timeRuns(kRuns, [&] { touched += selectAll(dm->Database->handle()); });
  for (const auto format : {interchange::Format::Qif, interchange::Format::Ofx, interchange::Format::Csv,
                            interchange::Format::Journal}) {
    interchange::Book book;
    const Timing load =
        bench::timeRuns(kRuns, [&] { book = interchange::LoadBook(*dm, "", interchange::EntryColumnsOf(format)); });
    std::string text;
    const Timing write = bench::timeRuns(kRuns, [&] { text = interchange::Write(book, format); });
    const Timing floorWrite = bench::timeRuns(kRuns, [&] { writeOnce((dir / "floor.out").string(), text); });
    std::printf("%-8s reading the store %.1f ms, making the text %.1f ms; floor: the select %.1f ms, the write %.1f ms\n",
                interchange::FormatName(format), load.median * 1e3, write.median * 1e3, select.median * 1e3,
                floorWrite.median * 1e3);
  }
  ok = ok && touched > 0;
  return ok ? 0 : 1;
}
