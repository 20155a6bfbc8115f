/*
 * Checks the handheld record container in both directions. exportPdb asks a size callback for
 * every record, then a data callback for every record, and writes a 78-byte header, an 8-byte
 * entry per record, a 2-byte gap and the record bytes; importPdb and importPdbMemory walk a file
 * or buffer and pass each record to an OnRecord callback while currentRecordIndex names it, and
 * inspectPdb also reports the header and each entry. Files are built and parsed here by fixture
 * helpers, apart from the code under test. A table of damaged files checks that both readers
 * deliver the same leading records and then the same FormatError message.
 */
#include "pdb/container.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstring>
#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/handheld_fixture.h"
#include "tests/support/temp_store.h"

namespace quillet::pdb {
namespace {

using fixture::Bytes;
using fixture::hex;
using fixture::pdbBytes;
using fixture::TempDir;

// Header dates count seconds from 1904, so time() plus this offset bounds the creation stamp the
// writer puts in.
constexpr std::uint32_t kSeconds1904To1970 = 2082844800u;

// What a reader handed over: each record's bytes and the index currentRecordIndex() gave during
// that call.
struct Delivered {
  std::vector<Bytes> records;
  std::vector<int> indices;  // currentRecordIndex() seen by each call
};

// The callback keeps a reference to out, so out must outlive every call to it.
OnRecord collect(Delivered& out) {
  return [&out](const std::uint8_t* data, std::uint32_t length) {
    out.records.emplace_back(data, data + length);
    out.indices.push_back(currentRecordIndex());
  };
}

// Sorted names, so a folder can be compared with a vector literal.
std::vector<std::string> folderEntries(const std::string& folder) {
  std::vector<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(folder)) names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

// Writes records of the given bytes through exportPdb and notes the order of the calls.
struct Exporter {
  std::vector<Bytes> records;
  std::vector<std::string> calls;

  // The defaults give a valid name, type and creator; installUser nullptr means no hand-off.
  int run(const std::string& path, const char* name = "QL_Test", const char* installUser = nullptr,
          const char* type = "DATA", const char* creator = "IDql") {
    return exportPdb(
        path.c_str(), name, type, creator, static_cast<int>(records.size()),
        [this](int i) {
          // Each call is noted, so a test can check that all sizes are asked for before any data.
          calls.push_back("size " + std::to_string(i));
          return static_cast<std::uint32_t>(records[static_cast<std::size_t>(i)].size());
        },
        [this](int i) -> const std::uint8_t* {
          calls.push_back("data " + std::to_string(i));
          const Bytes& r = records[static_cast<std::size_t>(i)];
          // The record is copied into the shared recordBuffer and that buffer is returned, since
          // the exporter bounds a returned pointer and length by it (see
          // RecordBeyondTheBufferOrTheLargestLengthIsRefused).
          std::copy(r.begin(), r.end(), recordBuffer);
          return recordBuffer;
        },
        installUser);
  }
};

// ---------------------------------------------------------------- writing

TEST(ExportPdbTest, EmptyTableGivesAnEightyByteFileWithTheFixedHeader) {
  TempDir dir;
  Exporter ex;
  // before and after bracket the write, so the stamp must fall between them whichever second it
  // was taken in.
  const auto before = static_cast<std::uint32_t>(std::time(nullptr) + kSeconds1904To1970);
  ASSERT_EQ(ex.run(dir.file("QL_Category1.pdb"), "QL_Category1"), 0);
  const auto after = static_cast<std::uint32_t>(std::time(nullptr) + kSeconds1904To1970);
  // With zero records neither callback is called.
  EXPECT_TRUE(ex.calls.empty());

  const Bytes file = fixture::readFileBytes(dir.file("QL_Category1.pdb"));
  // The 78 header bytes and the 2-byte gap, with no entries and no records.
  ASSERT_EQ(file.size(), 80u);
  // The name field is 32 bytes: the 12 name bytes followed by zeros.
  Bytes name(file.begin(), file.begin() + 32);
  Bytes expectedName(32, 0);
  std::memcpy(expectedName.data(), "QL_Category1", 12);
  EXPECT_EQ(name, expectedName);
  const auto p = fixture::parsePdb(file);
  EXPECT_EQ(p.attributes, 0);
  EXPECT_EQ(p.version, 0);
  // Creation and modification stamps are equal; the backup date, counters, offsets and seed are 0.
  EXPECT_EQ(p.creationDate, p.modificationDate);
  EXPECT_GE(p.creationDate, before);
  EXPECT_LE(p.creationDate, after);
  EXPECT_EQ(p.lastBackupDate, 0u);
  EXPECT_EQ(p.modificationNumber, 0u);
  EXPECT_EQ(p.appInfoOffset, 0u);
  EXPECT_EQ(p.sortInfoOffset, 0u);
  EXPECT_EQ(p.type, "DATA");
  EXPECT_EQ(p.creator, "IDql");
  EXPECT_EQ(p.uniqueIdSeed, 0u);
  EXPECT_EQ(p.nextRecordList, 0u);
  EXPECT_EQ(p.recordCount, 0);
  // The gap after the header is zero.
  EXPECT_EQ(file[78], 0);
  EXPECT_EQ(file[79], 0);

  Delivered got;
  EXPECT_EQ(importPdb(dir.file("QL_Category1.pdb").c_str(), collect(got)), 0);
  EXPECT_TRUE(got.records.empty());
}

TEST(ExportPdbTest, ThreeRecordsOfFiveNineAndOneBytes) {
  TempDir dir;
  Exporter ex;
  // Records of 5, 9 and 1 bytes.
  ex.records = {{0, 0, 0, 7, 0}, {0, 0, 0, 2, 0x3F, 0x80, 0, 0, 0}, {0}};
  ASSERT_EQ(ex.run(dir.file("t.pdb")), 0);
  // All three sizes are asked for first, then the data in order.
  EXPECT_EQ(ex.calls, (std::vector<std::string>{"size 0", "size 1", "size 2", "data 0", "data 1", "data 2"}));

  const Bytes file = fixture::readFileBytes(dir.file("t.pdb"));
  // 78 header bytes + 3 × 8 entries = 102, + 2 gap = 104; records start at 104, 109 (104 + 5) and
  // 118 (109 + 9), and the last byte ends the file at 119.
  EXPECT_EQ(file.size(), 119u);
  const auto p = fixture::parsePdb(file);
  EXPECT_EQ(p.offsets, (std::vector<std::uint32_t>{104, 109, 118}));
  ASSERT_EQ(p.records.size(), 3u);
  for (std::uint32_t i = 0; i < 3; ++i) {
    // Unique ids are the record indices and attributes are 0.
    EXPECT_EQ(p.records[i].uniqueId, i);
    EXPECT_EQ(p.records[i].attributes, 0);
    EXPECT_EQ(p.records[i].data, ex.records[i]);
  }
  EXPECT_EQ(file[102], 0);  // the gap
  EXPECT_EQ(file[103], 0);

  Delivered got;
  EXPECT_EQ(importPdb(dir.file("t.pdb").c_str(), collect(got)), 0);
  EXPECT_EQ(got.records, ex.records);
  // The index seen inside each call is that record's own; after the walk it is -1.
  EXPECT_EQ(got.indices, (std::vector<int>{0, 1, 2}));
  EXPECT_EQ(currentRecordIndex(), -1);
}

TEST(ExportPdbTest, NameIsCutTo31BytesAndCodesToFour) {
  TempDir dir;
  Exporter ex;
  const std::string longName(40, 'N');
  // A 40-byte name, a six-byte type and a two-byte creator.
  ASSERT_EQ(ex.run(dir.file("n.pdb"), longName.c_str(), nullptr, "DATAXX", "ID"), 0);
  const Bytes file = fixture::readFileBytes(dir.file("n.pdb"));
  ASSERT_EQ(file.size(), 80u);
  // 31 name bytes are kept and the 32nd is the terminating zero.
  EXPECT_EQ(std::string(file.begin(), file.begin() + 31), std::string(31, 'N'));
  EXPECT_EQ(file[31], 0);
  EXPECT_EQ(hex(Bytes(file.begin() + 60, file.begin() + 68)), "44 41 54 41 49 44 00 00");  // "DATA", "ID\0\0"
}

TEST(ExportPdbTest, MoreThan65535RecordsAreRefusedBeforeAnythingIsWritten) {
  TempDir dir;
  int calls = 0;
  const std::string path = dir.file("big.pdb");
  try {
    // The count is checked before either callback runs or any file is made: calls stays 0 and the
    // folder stays empty.
    exportPdb(
        path.c_str(), "QL_Transaction", "DATA", "IDql", kMaxWriteRecords + 1,
        [&](int) { return ++calls, 1u; }, [&](int) { return ++calls, recordBuffer; }, nullptr);
    FAIL() << "no error";
  } catch (const FormatError& e) {
    EXPECT_STREQ(e.what(), "65536 records are more than the 65535 a handheld file can hold");
  }
  EXPECT_EQ(calls, 0);
  EXPECT_TRUE(folderEntries(dir.path()).empty());
}

TEST(ExportPdbTest, ExactlyTheLargestCountIsWritten) {
  TempDir dir;
  const std::string path = dir.file("max.pdb");
  ASSERT_EQ(exportPdb(
                path.c_str(), "QL_Max", "DATA", "IDql", kMaxWriteRecords, [](int) { return 1u; },
                [](int i) {
                  // Each record is one byte, its index cut to 8 bits.
                  recordBuffer[0] = static_cast<std::uint8_t>(i);
                  return recordBuffer;
                },
                nullptr),
            0);
  const auto p = fixture::parsePdbFile(path);
  ASSERT_EQ(p.recordCount, 65535);
  // The last unique id is 65534, the index of record 65535.
  EXPECT_EQ(p.records.back().uniqueId, 65534u);
  EXPECT_EQ(p.records.back().data, Bytes{static_cast<std::uint8_t>(65534)});
  // More than the reader can take back: refused by the reader, not misread.
  EXPECT_THROW(importPdb(path.c_str(), [](const std::uint8_t*, std::uint32_t) {}), FormatError);
}

TEST(ExportPdbTest, CannotCreateRaisesFileErrorWithoutCallingTheTable) {
  TempDir dir;
  // A folder sits at the output path, so creating the file there fails, as it does under a missing
  // folder.
  const std::string folderPath = dir.makeDir("QL_Category1.pdb");
  for (const std::string& path : {dir.file("missing/QL_Category1.pdb"), folderPath}) {
    Exporter ex;
    ex.records = {{0}};
    EXPECT_THROW(ex.run(path), FileError) << path;
    EXPECT_TRUE(ex.calls.empty()) << path;
  }
  // Neither failure makes anything beside that folder.
  EXPECT_EQ(folderEntries(dir.path()), (std::vector<std::string>{"QL_Category1.pdb"}));
}

// Thrown from callbacks to check that the exporter lets a foreign exception pass unchanged.
struct TableFailure {};

TEST(ExportPdbTest, ErrorInARecordFunctionKeepsTheOldFileAndLeavesNoTemporaryFile) {
  TempDir dir;
  const std::string path = dir.file("QL_Account.pdb");
  const Bytes old = {1, 2, 3, 4, 5};
  fixture::writeFileBytes(path, old);
  // First the size pass fails at record 1, so no data is asked for; then the data pass fails at
  // record 2 after records 0 and 1, so three data calls were made.
  for (bool failInDataPass : {false, true}) {
    int dataCalls = 0;
    EXPECT_THROW(exportPdb(
                     path.c_str(), "QL_Account", "DATA", "IDql", 3,
                     [&](int i) -> std::uint32_t {
                       if (!failInDataPass && i == 1) throw TableFailure{};
                       return 4;
                     },
                     [&](int i) -> const std::uint8_t* {
                       ++dataCalls;
                       if (i == 2) throw TableFailure{};
                       return recordBuffer;
                     },
                     nullptr),
                 TableFailure);
    EXPECT_EQ(dataCalls, failInDataPass ? 3 : 0);
    // The old five bytes stay and no temporary is left beside the file.
    EXPECT_EQ(fixture::readFileBytes(path), old);
    EXPECT_EQ(folderEntries(dir.path()), (std::vector<std::string>{"QL_Account.pdb"}));
  }
}

TEST(ExportPdbTest, ReplacesAnExistingFileAndGivesItOrdinaryPermissions) {
  TempDir dir;
  const std::string path = dir.file("QL_Currency.pdb");
  fixture::writeFileBytes(path, Bytes(500, 0xEE));
  // With umask 022 a new file gets 0644; the existing file is removed first so this write creates
  // it.
  const mode_t old = ::umask(022);
  std::filesystem::remove(path);
  Exporter ex;
  ex.records = {{0, 0, 0, 2, 0x3F, 0x80, 0, 0, 'R', 'U', 'B', 0}};
  ASSERT_EQ(ex.run(path), 0);
  struct stat st {};
  ASSERT_EQ(::stat(path.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0644u);
  // The second run replaces an existing 500-byte file.
  fixture::writeFileBytes(path, Bytes(500, 0xEE));
  ASSERT_EQ(ex.run(path), 0);
  ::umask(old);
  // 80 bytes of header and gap, one 8-byte entry and the 12-byte record.
  EXPECT_EQ(fixture::readFileBytes(path).size(), 80u + 8 + 12);
  EXPECT_EQ(folderEntries(dir.path()), (std::vector<std::string>{"QL_Currency.pdb"}));
}

TEST(ExportPdbTest, RecordBeyondTheBufferOrTheLargestLengthIsRefused) {
  TempDir dir;
  const std::string path = dir.file("r.pdb");
  // Three refusals leaving no file: a size past recordBuffer, a pointer whose 8 bytes run 4 past
  // the buffer's end, and a size past kMaxRecordLength.
  EXPECT_THROW(exportPdb(
                   path.c_str(), "QL_R", "DATA", "IDql", 1, [](int) { return kRecordBufferSize + 1; },
                   [](int) { return recordBuffer; }, nullptr),
               FormatError);
  EXPECT_THROW(exportPdb(
                   path.c_str(), "QL_R", "DATA", "IDql", 1, [](int) { return 8u; },
                   [](int) { return recordBuffer + kRecordBufferSize - 4; }, nullptr),
               FormatError);
  EXPECT_THROW(exportPdb(
                   path.c_str(), "QL_R", "DATA", "IDql", 1, [](int) { return kMaxRecordLength + 1; },
                   [](int) { return recordBuffer; }, nullptr),
               FormatError);
  EXPECT_TRUE(folderEntries(dir.path()).empty());
}

TEST(ExportPdbTest, InstallUserHandsTheFinishedFileOverThenDeletesIt) {
  TempDir dir;
  const std::string path = dir.file("QL_Category2.pdb");
  std::string seenUser, seenPath;
  Bytes seenBytes;
  // The handler is process-wide; it notes the user and path it got and reads the file while it
  // still exists.
  setInstallHandler([&](const std::string& user, const std::string& p) {
    seenUser = user;
    seenPath = p;
    seenBytes = fixture::readFileBytes(p);
  });
  Exporter ex;
  ex.records = {{0, 0, 0, 7, 'F', 'o', 'o', 'd', 0}};
  // With a user, the finished 97-byte file (80 + 8 + 9) goes to the handler and is then deleted.
  EXPECT_EQ(ex.run(path, "QL_Category2", "Ivan Petrov"), 0);
  EXPECT_EQ(seenUser, "Ivan Petrov");
  EXPECT_EQ(seenPath, path);
  EXPECT_EQ(seenBytes.size(), 80u + 8 + 9);
  EXPECT_FALSE(std::filesystem::exists(path));

  // Without a user the file stays and nothing is handed over.
  seenUser.clear();
  EXPECT_EQ(ex.run(path, "QL_Category2", nullptr), 0);
  // A null or empty user skips the hand-off and keeps the file.
  EXPECT_EQ(ex.run(path, "QL_Category2", ""), 0);
  EXPECT_TRUE(seenUser.empty());
  EXPECT_TRUE(std::filesystem::exists(path));

  // Without a handler the hand-off fails and the file stays, complete; so it does when
  // the handler fails.
  setInstallHandler(nullptr);
  // Without a handler the hand-off raises runtime_error, and the file already written stays
  // complete.
  EXPECT_THROW(ex.run(path, "QL_Category2", "Ivan Petrov"), std::runtime_error);
  EXPECT_EQ(fixture::readFileBytes(path).size(), 80u + 8 + 9);
  setInstallHandler([](const std::string&, const std::string&) { throw std::runtime_error("install failed"); });
  // The file is removed first, so this run writes it anew before the failing handler.
  std::filesystem::remove(path);
  EXPECT_THROW(ex.run(path, "QL_Category2", "Ivan Petrov"), std::runtime_error);
  EXPECT_EQ(fixture::readFileBytes(path).size(), 80u + 8 + 9);
  // Cleared so later tests run without a handler.
  setInstallHandler(nullptr);
  EXPECT_EQ(folderEntries(dir.path()), std::vector<std::string>{"QL_Category2.pdb"});
}

// ---------------------------------------------------------------- reading

TEST(ImportPdbTest, MissingFileOrFolderRaisesFileErrorAndDeliversNoRecord) {
  TempDir dir;
  Delivered got;
  // A missing file, a folder and a null path each raise FileError before any record.
  EXPECT_THROW(importPdb(dir.file("QL_Nothing.pdb").c_str(), collect(got)), FileError);
  EXPECT_THROW(importPdb(dir.path().c_str(), collect(got)), FileError);
  EXPECT_THROW(importPdb(nullptr, collect(got)), FileError);
  EXPECT_TRUE(got.records.empty());
}

TEST(ImportPdbTest, TrailingBytesJoinTheLastRecord) {
  // The last record runs to the end of the file, so bytes after it join it.
  Bytes file = pdbBytes("QL_T", std::vector<Bytes>{{1, 2, 3, 4, 5}, {9}});
  file.push_back(0xAA);
  file.push_back(0xBB);
  Delivered got;
  EXPECT_EQ(importPdbMemory(file.data(), file.size(), collect(got)), 0);
  EXPECT_EQ(got.records, (std::vector<Bytes>{{1, 2, 3, 4, 5}, {9, 0xAA, 0xBB}}));
}

TEST(ImportPdbTest, AttributesUniqueIdsTypeAndCreatorAreNotLookedAt) {
  fixture::PdbOptions opt;
  opt.type = "appl";
  opt.creator = "zzzz";
  opt.gap = false;
  // Records with every attribute bit set and a 24-bit unique id of all ones, plus an unusual type
  // and creator; gap false leaves out the 2-byte gap.
  const Bytes file = pdbBytes("anything", std::vector<fixture::PdbRecord>{{{1}, 0xFF, 0xFFFFFF}, {{2}, 0x40, 7}}, opt);
  TempDir dir;
  fixture::writeFileBytes(dir.file("x.pdb"), file);
  Delivered got;
  // importPdb ignores those fields and delivers just the bytes.
  EXPECT_EQ(importPdb(dir.file("x.pdb").c_str(), collect(got)), 0);
  EXPECT_EQ(got.records, (std::vector<Bytes>{{1}, {2}}));

  std::vector<RecordInfo> infos;
  const Header h = inspectPdb(dir.file("x.pdb"), [&](const RecordInfo& info, const std::uint8_t* data) {
    // Each record's first byte is its index plus 1, so the data matches the entry it comes with.
    EXPECT_EQ(data[0], infos.size() + 1);
    infos.push_back(info);
  });
  EXPECT_EQ(h.name, "anything");
  EXPECT_EQ(h.type, "appl");
  EXPECT_EQ(h.creator, "zzzz");
  EXPECT_EQ(h.recordCount, 2);
  ASSERT_EQ(infos.size(), 2u);
  // Without the gap, the first record starts right after 78 + 2 × 8 = 94 bytes.
  EXPECT_EQ(infos[0].offset, 94u);
  EXPECT_EQ(infos[0].attributes, 0xFF);
  EXPECT_EQ(infos[0].uniqueId, 0xFFFFFFu);
  EXPECT_EQ(infos[1].attributes, 0x40);
  EXPECT_EQ(infos[1].uniqueId, 7u);
  EXPECT_EQ(infos[1].length, 1u);
}

TEST(ImportPdbTest, ResourceDatabaseYieldsNoRecordButItsListIsChecked) {
  fixture::PdbOptions opt;
  // Attribute bit 0x0001 marks a resource database, whose entries are 10 bytes; no records are
  // delivered, but the entry list is still checked.
  opt.attributes = 0x0001;
  Bytes file = pdbBytes("QL_Category1", std::vector<Bytes>{{0, 0, 0, 1, 'A', 0}, {0, 0, 0, 2, 'B', 0}}, opt);
  Delivered got;
  EXPECT_EQ(importPdbMemory(file.data(), file.size(), collect(got)), 0);
  EXPECT_TRUE(got.records.empty());

  // Second resource's offset (bytes 6..9 of its 10-byte entry) past the end of the file.
  const std::size_t at = 78 + 10 + 6;
  // Setting the offset's top byte to 0x7F puts it far past the end of the file.
  file[at] = 0x7F;
  try {
    importPdbMemory(file.data(), file.size(), collect(got));
    FAIL();
  } catch (const FormatError& e) {
    // The message counts resources from 0, so the second one is resource 1.
    EXPECT_NE(std::string(e.what()).find("resource 1 starts at byte"), std::string::npos) << e.what();
  }
  EXPECT_TRUE(got.records.empty());
}

TEST(ImportPdbTest, ErrorFromOnRecordEndsTheWalkUnchanged) {
  const Bytes file = pdbBytes("QL_T", std::vector<Bytes>{{1}, {2}, {3}});
  // Throwing on the second call stops the walk; the exception passes unchanged and the index is
  // reset.
  int calls = 0;
  EXPECT_THROW(importPdbMemory(file.data(), file.size(),
                               [&](const std::uint8_t*, std::uint32_t) {
                                 if (++calls == 2) throw TableFailure{};
                               }),
               TableFailure);
  EXPECT_EQ(calls, 2);
  EXPECT_EQ(currentRecordIndex(), -1);
}

// A damaged container: the records before the damage are delivered, then FormatError.
struct Damage {
  // name labels the test case, make builds the bytes, delivered is how many records arrive before
  // the error, and message is the exact FormatError text.
  const char* name;
  Bytes (*make)();
  std::size_t delivered;
  const char* message;
};

// Writes v big-endian at at..at+3, the byte order of the container's fields.
void setBe32(Bytes& b, std::size_t at, std::uint32_t v) {
  b[at] = static_cast<std::uint8_t>(v >> 24);
  b[at + 1] = static_cast<std::uint8_t>(v >> 16);
  b[at + 2] = static_cast<std::uint8_t>(v >> 8);
  b[at + 3] = static_cast<std::uint8_t>(v);
}

// Four records of 5 bytes at 112, 117, 122, 127; the file is 132 bytes.
Bytes fourRecords() {
  return pdbBytes("QL_Category1",
                  std::vector<Bytes>{{0, 0, 0, 1, 0}, {0, 0, 0, 2, 0}, {0, 0, 0, 3, 0}, {0, 0, 0, 4, 0}});
}
// Entries start after the 78-byte header, 8 bytes each, and an entry's first 4 bytes are its
// record's offset.
std::size_t entryAt(std::size_t i) { return 78 + 8 * i; }
// fourRecords() with the header's record count set to this.
Bytes fourRecordsCounting(std::uint16_t count) {
  Bytes b = fourRecords();
  // The record count is the big-endian 16 bits at bytes 76..77.
  b[76] = static_cast<std::uint8_t>(count >> 8);
  b[77] = static_cast<std::uint8_t>(count);
  return b;
}
// fourRecords() with these records' offsets in the list set to these.
Bytes fourRecordsWithOffsets(std::initializer_list<std::pair<std::size_t, std::uint32_t>> offsets) {
  Bytes b = fourRecords();
  for (const auto& [record, offset] : offsets) setBe32(b, entryAt(record), offset);
  return b;
}

// A record is delivered only once both its start and its end, the next record's start, have passed
// the checks: a bad offset at record 2 leaves 1 delivered, at record 3 leaves 2, and a bad offset
// at record 0 leaves none.
const Damage kDamages[] = {
    {"ShortHeader", [] { return Bytes(50, 0); }, 0, "the file is 50 bytes, shorter than its 78-byte header"},
    {"EmptyFile", [] { return Bytes(); }, 0, "the file is 0 bytes, shorter than its 78-byte header"},
    {"ShortList",
     [] {
       Bytes b = fourRecords();
       // 78 + 3 × 8 = 102 bytes, short of the 110 that four entries need.
       b.resize(78 + 8 * 3);
       return b;
     },
     0, "the file is 102 bytes, shorter than its header and list of 4 records (110 bytes)"},
    {"Count0x8000",
     [] { return fourRecordsCounting(0x8000); },
     0, "the header counts 32768 records, more than the 32767 that can be read"},
    {"CountFFFF",
     [] { return fourRecordsCounting(0xFFFF); },
     0, "the header counts 65535 records, more than the 32767 that can be read"},
    {"DescendingOffsets",
     [] { return fourRecordsWithOffsets({{2, 113}}); },  // record 2 before record 1 (117)
     1, "record 2 starts at byte 113, before record 1 at byte 117"},
    {"OffsetPastEnd",
     [] { return fourRecordsWithOffsets({{3, 5000}}); },
     2, "record 3 starts at byte 5000, past the end of the 132-byte file"},
    {"LastOffsetPastEnd",
     [] {
       Bytes b = pdbBytes("QL_Category1", std::vector<Bytes>{{0, 0, 0, 1, 0}});
       // The only record's offset is set to the largest 32-bit value; the file is 78 + 8 + 2 + 5 =
       // 93 bytes.
       setBe32(b, entryAt(0), 0xFFFFFFFFu);
       return b;
     },
     0, "record 0 starts at byte 4294967295, past the end of the 93-byte file"},
    {"OffsetIntoHeader",
     [] { return fourRecordsWithOffsets({{0, 10}}); },
     0, "record 0 starts at byte 10, inside the header and list (110 bytes)"},
    {"OffsetIntoList",
     [] { return fourRecordsWithOffsets({{0, 100}, {1, 101}}); },
     0, "record 0 starts at byte 100, inside the header and list (110 bytes)"},
    {"RecordLongerThanAnyRecord",
     [] {
       Bytes b = fourRecords();
       // The added bytes join the last record, giving 5 + 65535 = 65540 bytes.
       b.resize(b.size() + kMaxRecordLength, 0);
       return b;
     },
     3, "record 3 is 65540 bytes, longer than the 65535 a record can have"},
};

class DamagedContainerTest : public ::testing::TestWithParam<Damage> {};

TEST_P(DamagedContainerTest, DeliversTheRecordsBeforeTheDamageThenRaises) {
  const Damage& d = GetParam();
  const Bytes file = d.make();
  TempDir dir;
  fixture::writeFileBytes(dir.file("bad.pdb"), file);
  // The same bytes go through the file reader and the memory reader, which must agree on records
  // and message.
  for (bool fromFile : {true, false}) {
    Delivered got;
    try {
      if (fromFile) {
        importPdb(dir.file("bad.pdb").c_str(), collect(got));
      } else {
        importPdbMemory(file.data(), file.size(), collect(got));
      }
      FAIL() << "no error";
    } catch (const FormatError& e) {
      EXPECT_STREQ(e.what(), d.message);
    }
    ASSERT_EQ(got.records.size(), d.delivered);
    // The delivered records must be the leading ones, unaltered.
    for (std::size_t i = 0; i < got.records.size(); ++i)
      EXPECT_EQ(got.records[i], (Bytes{0, 0, 0, static_cast<std::uint8_t>(i + 1), 0}));
  }
  // The index is -1 after walks that end in an error.
  EXPECT_EQ(currentRecordIndex(), -1);
}

// Test names come from each row's name field.
INSTANTIATE_TEST_SUITE_P(Cases, DamagedContainerTest, ::testing::ValuesIn(kDamages),
                         [](const auto& tc) { return std::string(tc.param.name); });

TEST(ImportPdbTest, EqualOffsetsGiveAnEmptyRecord) {
  Bytes b = fourRecords();
  setBe32(b, entryAt(2), 117);  // record 2 starts where record 1 does: record 1 is empty
  Delivered got;
  EXPECT_EQ(importPdbMemory(b.data(), b.size(), collect(got)), 0);
  ASSERT_EQ(got.records.size(), 4u);
  EXPECT_EQ(got.records[0].size(), 5u);
  EXPECT_TRUE(got.records[1].empty());
  // Record 2 then runs from 117 to record 3 at 127, which is 10 bytes.
  EXPECT_EQ(got.records[2].size(), 10u);
}

TEST(InspectPdbTest, DamagedFileStillShowsItsHeader) {
  Bytes b = fourRecords();
  setBe32(b, entryAt(3), 5000);
  TempDir dir;
  fixture::writeFileBytes(dir.file("bad.pdb"), b);
  // inspectPdb fills h before the entry list fails, so a damaged file still shows its header.
  Header h;
  int told = 0;
  EXPECT_THROW(inspectPdb(dir.file("bad.pdb"), h, [&](const RecordInfo&, const std::uint8_t*) { ++told; }),
               FormatError);
  EXPECT_EQ(h.name, "QL_Category1");
  EXPECT_EQ(h.recordCount, 4);
  // As in OffsetPastEnd, records 0 and 1 are reported before record 3's offset is rejected.
  EXPECT_EQ(told, 2);
  // A missing file raises std::runtime_error here.
  EXPECT_THROW(inspectPdb(dir.file("none.pdb"), [](const RecordInfo&, const std::uint8_t*) {}), std::runtime_error);
}

}  // namespace
}  // namespace quillet::pdb
