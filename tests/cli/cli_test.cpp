// quillet-cli run as a program: its three commands, usage text and exit statuses.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <sstream>

#include "tests/cli/json_value.h"
#include "tests/exchange/recording_ui.h"
#include "tests/cli/cli_fixture.h"
#include "tests/support/handheld_fixture.h"
#include "store/database.h"
#include "tests/support/temp_store.h"

namespace quillet {
namespace {

namespace fs = std::filesystem;
using exchange::testing::asExported;
using exchange::testing::kExportError;
using exchange::testing::kExportStatus;
using exchange::testing::kImportError;
using exchange::testing::kImportStatus;
using exchange::testing::kTables;
using exchange::testing::richData;
using testing::JsonValue;
using testing::parseJson;

using Result = testing::CliResult;
using testing::readText;

// Splits on "\n" only; a final newline adds no empty element, so "a\nb\n" gives {"a", "b"}, while
// "a\n\nb" keeps the empty middle line.
std::vector<std::string> lines(const std::string& text) {
  std::vector<std::string> out;
  std::istringstream in(text);
  for (std::string l; std::getline(in, l);) out.push_back(l);
  return out;
}

// Well-formed UTF-8: lead bytes with the right number of continuation bytes.
bool validUtf8(std::string_view s) {
  for (std::size_t i = 0; i < s.size(); ++i) {
    const auto c = static_cast<unsigned char>(s[i]);
    int follow = 0;
    // The high bits of the lead byte give the count: 0xxxxxxx none, 110xxxxx one, 1110xxxx two,
    // 11110xxx three; e.g. 0xE2 & 0xF0 is 0xE0, so two continuation bytes must follow. Any other
    // lead byte, including a lone continuation byte, fails.
    if (c < 0x80) follow = 0;
    else if ((c & 0xE0) == 0xC0) follow = 1;
    else if ((c & 0xF0) == 0xE0) follow = 2;
    else if ((c & 0xF8) == 0xF0) follow = 3;
    else return false;
    for (int k = 0; k < follow; ++k) {
      // i steps onto each continuation byte, so a sequence cut short by the end of the string, or
      // a byte outside 10xxxxxx, fails.
      if (++i >= s.size() || (static_cast<unsigned char>(s[i]) & 0xC0) != 0x80) return false;
    }
  }
  return true;
}

// Each test gets its own home: the default store, the configuration and the temporary
// folder all lie below it.
class CliTest : public testing::CliHomeTest {
 protected:
  // A fresh copy of the rich data for each test; tests change fields in it before the files are
  // written.
  fixture::HandheldData data = richData();

  // The store used when --db is not given, placed under this test's home so tests can check
  // whether a command created it.
  std::string defaultStore() const { return home.file("data/KorvellInc/QuilletDesktop/Quillet.mdb"); }
};

// An import's lines, ending with where the store as it was before is kept.
std::vector<std::string> importLines(const std::string& store, int transactionsBefore) {
  // The exact stdout of a successful import, in order: clearing, each table's status line, the
  // finished line, then where the earlier store is kept; transactionsBefore is 0 for an import
  // into a new store.
  std::vector<std::string> v = {"Clearing all tables..."};
  v.insert(v.end(), kImportStatus.begin(), kImportStatus.end());
  v.push_back("Data importing from handheld is finished");
  v.push_back("The store as it was before (" + std::to_string(transactionsBefore) + " transactions) is kept in " +
              fs::canonical(store).string() + ".previous; quillet-cli restore puts it back.");
  return v;
}
// A successful export's stdout: each table's status line and the finished line, with no kept-copy
// line.
std::vector<std::string> exportLines() {
  std::vector<std::string> v = kExportStatus;
  v.push_back("Data exporting to handheld is finished");
  return v;
}

TEST_F(CliTest, HelpPrintsTheUsageAndSucceeds) {
  // After a command, --help shows that command's usage (cli_options_test.cpp).
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"-h"}, {"--help"}, {"frobnicate", "--help"}}) {
    // Bare -h, --help, and --help after an unknown command all print the whole usage, which begins
    // with dump's synopsis, to stdout only.
    const Result r = run(args);
    EXPECT_EQ(r.exit, 0) << args[0];
    EXPECT_EQ(r.out.rfind("Usage: quillet-cli dump FILE.pdb [--json]\n", 0), 0u) << r.out;
    EXPECT_NE(r.out.find("quillet-cli import FOLDER [--db FILE]"), std::string::npos);
    EXPECT_NE(r.out.find("quillet-cli export FOLDER [--db FILE]"), std::string::npos);
    EXPECT_EQ(r.err, "");
  }
}

TEST_F(CliTest, BadArgumentsGiveTheUsageAndExitTwo) {
  // Every case fails in parsing: no command, an unknown command, a missing or empty operand, an
  // extra operand, a repeated option, an option without its value, or an option that is unknown or
  // not offered by that command.
  const std::vector<std::vector<std::string>> cases = {
      {},
      {"frobnicate"},
      {"dump"},
      {"dump", "a.pdb", "b.pdb"},
      {"dump", "a.pdb", "--db", "x"},
      {"dump", "a.pdb", "--json", "--json"},
      {"import"},
      {"import", ""},
      {"import", "folder", "--db"},
      {"import", "folder", "--json"},
      {"export", "folder", "--db", "a", "--db", "b"},
      {"export", "folder", "other"},
      {"export", "folder", "--bogus"},
  };
  for (const auto& args : cases) {
    std::string shown;
    // The brackets keep every argument visible, so {"import", ""} shows as "[import][]" and an
    // empty argument is not lost in the failure text.
    for (const auto& a : args) shown += "[" + a + "]";
    const Result r = run(args);
    EXPECT_EQ(r.exit, 2) << shown;
    EXPECT_EQ(r.out, "") << shown;
    EXPECT_NE(r.err.find("Usage: quillet-cli"), std::string::npos) << shown << r.err;
  }
  // Nothing was created by a refused command.
  EXPECT_FALSE(fs::exists(defaultStore()));
}

TEST_F(CliTest, ImportThenExportRoundTripsEveryRecord) {
  const std::string store = home.file("mine.mdb");
  // An import into a new named store, so the kept-copy line reports 0 transactions.
  const Result in = run({"import", handheldFolder(data), "--db", store});
  EXPECT_EQ(in.exit, 0) << in.err;
  EXPECT_EQ(lines(in.out), importLines(store, 0));
  EXPECT_EQ(in.err, "");

  const std::string out = home.makeDir("out");
  const Result ex = run({"export", out, "--db", store});
  EXPECT_EQ(ex.exit, 0) << ex.err;
  EXPECT_EQ(lines(ex.out), exportLines());
  EXPECT_EQ(ex.err, "");

  // The export is compared with the data as asExported gives it, not with the data itself; records
  // are compared as hex so that a mismatch shows the differing bytes.
  const fixture::HandheldData expected = asExported(data);
  for (int i = 0; i < 10; ++i) {
    const auto file = fixture::parsePdbFile((fs::path(out) / fixture::handheldFileName(kTables[i])).string());
    EXPECT_EQ(file.type, "DATA");
    EXPECT_EQ(file.creator, "IDql");
    const auto want = fixture::tableRecords(expected, kTables[i]);
    ASSERT_EQ(file.records.size(), want.size()) << kTables[i];
    for (std::size_t k = 0; k < want.size(); ++k) EXPECT_EQ(fixture::hex(file.records[k].data), fixture::hex(want[k]));
  }
  // With --db given, neither command may touch the default store.
  EXPECT_FALSE(fs::exists(defaultStore()));
}

TEST_F(CliTest, WithoutDbTheDefaultStoreIsUsedAndKept) {
  // The import without --db creates the default store, and the export without --db reads that same
  // store, so the record counts match the imported data.
  const Result in = run({"import", handheldFolder(data)});
  ASSERT_EQ(in.exit, 0) << in.err;
  EXPECT_TRUE(fs::exists(defaultStore()));

  const std::string out = home.makeDir("out");
  const Result ex = run({"export", out});
  ASSERT_EQ(ex.exit, 0) << ex.err;
  EXPECT_EQ(fixture::parsePdbFile(out + "/QL_Transaction.pdb").records.size(), data.transactions.size());
  EXPECT_EQ(fixture::parsePdbFile(out + "/QL_Currency.pdb").records.size(), data.currencies.size());
}

TEST_F(CliTest, AMissingFileIsReportedAndExitsOne) {
  const std::string dir = handheldFolder(data);
  // Without one table's file only that table fails: exit 1, two stderr lines, and stdout still the
  // whole import sequence with the kept-copy line.
  fs::remove(dir + "/QL_Category4.pdb");
  const Result r = run({"import", dir, "--db", home.file("s.mdb")});
  EXPECT_EQ(r.exit, 1);
  EXPECT_EQ(r.err, "Can't import category 4\nno such file\n");
  EXPECT_EQ(lines(r.out), importLines(home.file("s.mdb"), 0));
}

TEST_F(CliTest, ADamagedFileIsReportedWithWhatIsWrong) {
  // Month 13 cannot be encoded as a date; stderr holds exactly the table's text and the encoder's
  // message.
  data.transactions[1].date.month = 13;
  const Result r = run({"import", handheldFolder(data), "--db", home.file("s.mdb")});
  EXPECT_EQ(r.exit, 1);
  const auto err = lines(r.err);
  ASSERT_EQ(err.size(), 2u) << r.err;
  EXPECT_EQ(err[0], "Can't import transactions");
  EXPECT_NE(err[1].find("Invalid argument to date encode"), std::string::npos) << err[1];
}

TEST_F(CliTest, ExportToAMissingFolderGivesTenErrors) {
  ASSERT_EQ(run({"import", handheldFolder(data), "--db", home.file("s.mdb")}).exit, 0);
  const Result r = run({"export", home.file("missing/folder"), "--db", home.file("s.mdb")});
  EXPECT_EQ(r.exit, 1);
  std::vector<std::string> expected;  // each table's text, then why
  // Each table fails on its own, so stderr holds one pair of lines per table in table order, while
  // stdout still reports every table and the finished line.
  for (const std::string& e : kExportError) {
    expected.push_back(e);
    expected.push_back("the file cannot be created in this folder: no such file");
  }
  EXPECT_EQ(lines(r.err), expected);
  EXPECT_EQ(lines(r.out), exportLines());
}

TEST_F(CliTest, AnEmptyFolderImportsNothingAndExitsOne) {
  // An empty folder fails every table in the same way; the finished line is second to last because
  // the kept-copy line comes after it.
  const Result r = run({"import", home.makeDir("empty"), "--db", home.file("s.mdb")});
  EXPECT_EQ(r.exit, 1);
  std::vector<std::string> expected;
  for (const std::string& text : kImportError) {
    expected.push_back(text);
    expected.push_back("no such file");
  }
  EXPECT_EQ(lines(r.err), expected);
  const auto out = lines(r.out);
  ASSERT_GE(out.size(), 2u);
  EXPECT_EQ(out[out.size() - 2], "Data importing from handheld is finished");
}

// The test below runs once for import and once for export.
class CliStoreTest : public CliTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(CliStoreTest, AStoreThatIsNotADatabaseIsLeftAsItWas) {
  std::string junk;
  while (junk.size() < 8192) junk += "This is a text file, not a store.\n";
  const std::string store = home.file("junk.mdb");
  fixture::writeFileBytes(store, fixture::Bytes(junk.begin(), junk.end()));
  const std::string folder = handheldFolder(data);

  // Both commands must refuse with exit 2 and "not a database", print nothing to stdout and leave
  // the file byte for byte as written.
  const Result r = run({GetParam(), folder, "--db", store});

  EXPECT_EQ(r.exit, 2);
  EXPECT_NE(r.err.find("not a database"), std::string::npos) << r.err;
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(readText(store), junk);
  // Nothing appeared beside it (no compacted copy, no journal).
  for (const auto& entry : fs::directory_iterator(home.path())) {
    EXPECT_EQ(entry.path().filename().string().rfind("mdb", 0), std::string::npos) << entry.path();
    EXPECT_EQ(entry.path().filename().string().find("junk.mdb-"), std::string::npos) << entry.path();
  }
  // The handheld files were not touched either.
  EXPECT_EQ(fixture::readFileBytes(folder + "/QL_Account.pdb"),
            fixture::pdbBytes("QL_Account", fixture::tableRecords(data, "Account")));
}

// Fault: an empty store file given to export was rewritten to 4 KB ("no such table"). Every
// command that needs an existing store refuses it untouched.
TEST_F(CliTest, AnEmptyStoreFileIsRefusedUntouchedByEveryCommandThatNeedsAStore) {
  const std::string store = home.file("empty.mdb");
  const std::string folder = home.file("out");
  const std::string report = home.file("report.txt");
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"export", folder, "--db", store}, {"total", "--db", store},
        {"report", report, "--db", store}}) {
    SCOPED_TRACE(args[0]);
    // The store is emptied again before each command, so each meets a zero-byte file; each must
    // exit 2, keep the size at 0 and create neither the output folder nor the report.
    fixture::writeFileBytes(store, {});
    const Result r = run(args);
    EXPECT_EQ(r.exit, 2);
    EXPECT_NE(r.err.find("is not a Quillet store (the file is empty)"), std::string::npos) << r.err;
    EXPECT_EQ(fs::file_size(store), 0u);
    EXPECT_FALSE(fs::exists(folder));
    EXPECT_FALSE(fs::exists(report));
  }
}

// The generator names the two instances by their command, so they read as .../import and
// .../export.
INSTANTIATE_TEST_SUITE_P(Commands, CliStoreTest, ::testing::Values("import", "export"),
                         [](const auto& param) { return std::string(param.param); });

TEST_F(CliTest, DumpShowsHeaderRecordsAndDecodedFields) {
  // Two categories, one with a negative ID and a non-ASCII name, so that signed IDs and text
  // decoding are both shown.
  data.category2 = {{7, "Food"}, {-1, "\xCF\xF0\xE8"}};
  const std::string file = fixture::writeHandheldFile(home.makeDir("h"), data, "Category2");

  const Result r = run({"dump", file});

  EXPECT_EQ(r.exit, 0) << r.err;
  EXPECT_EQ(r.err, "");
  const auto l = lines(r.out);
  auto has = [&](const std::string& want) { return std::find(l.begin(), l.end(), want) != l.end(); };
  EXPECT_TRUE(has("Name: \"QL_Category2\"")) << r.out;
  EXPECT_TRUE(has("Type: \"DATA\""));
  EXPECT_TRUE(has("Creator: \"IDql\""));
  EXPECT_TRUE(has("Records: 2"));
  // Records start at 80 + 8 × 2 = 96, the rule the JSON test below uses; record 1 follows 9 bytes
  // later, at 105.
  EXPECT_TRUE(has("Record 0: offset 96, attributes 0x00, unique ID 0, length 9")) << r.out;
  EXPECT_TRUE(has("Record 1: offset 105, attributes 0x00, unique ID 1, length 8")) << r.out;
  EXPECT_TRUE(has("  ID: 7"));
  EXPECT_TRUE(has("  NAME: \"Food\""));
  EXPECT_TRUE(has("  ID: -1"));
  EXPECT_TRUE(has("  NAME: \"При\"")) << r.out;
  // dump must leave nothing in the temporary folder.
  EXPECT_TRUE(fs::is_empty(tmpDir()));
}

TEST_F(CliTest, DumpJsonIsOneValidObjectWithRecordsAndRows) {
  // Tab, quotes, backslash and the control bytes 0x01 and 0x1f all need escaping in JSON; the
  // output must still parse and give the notes back unchanged.
  data.transactions[2].notes = std::string("tab\there \"quoted\" back\\slash \x01\x1f end");
  const std::string file = fixture::writeHandheldFile(home.makeDir("h"), data, "Transaction");

  const Result r = run({"dump", file, "--json"});

  ASSERT_EQ(r.exit, 0) << r.err;
  EXPECT_EQ(r.err, "");
  // Checked before parsing, so a bad byte sequence fails here and not inside the parser.
  ASSERT_TRUE(validUtf8(r.out));
  JsonValue j;
  ASSERT_NO_THROW(j = parseJson(r.out)) << r.out;
  EXPECT_EQ(j["name"].string, "QL_Transaction");
  EXPECT_EQ(j["type"].string, "DATA");
  EXPECT_EQ(j["creator"].string, "IDql");
  EXPECT_EQ(j["attributes"].number, 0);
  EXPECT_EQ(j["version"].number, 0);
  EXPECT_EQ(j["creationDate"].number, static_cast<double>(fixture::PdbOptions{}.creationDate));
  EXPECT_EQ(j["modificationDate"].number, static_cast<double>(fixture::PdbOptions{}.modificationDate));

  const auto records = fixture::tableRecords(data, "Transaction");
  ASSERT_EQ(j["records"].array.size(), records.size());
  // Record data begins after 80 bytes plus 8 per record, with 3 records here 104; each later
  // record starts where the one before ended.
  std::uint32_t offset = 80 + 8 * 3;
  for (std::size_t k = 0; k < records.size(); ++k) {
    const JsonValue& rec = j["records"][k];
    EXPECT_EQ(rec["offset"].number, offset);
    EXPECT_EQ(rec["attributes"].number, 0);
    EXPECT_EQ(rec["uniqueId"].number, static_cast<double>(k));
    EXPECT_EQ(rec["length"].number, static_cast<double>(records[k].size()));
    // Spaces are dropped and letters lowercased, so a hex text "0A FF" would be expected as
    // "0aff".
    std::string hex = fixture::hex(records[k]);
    std::erase(hex, ' ');
    for (char& c : hex) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    EXPECT_EQ(rec["hex"].string, hex);
    offset += static_cast<std::uint32_t>(records[k].size());
  }

  ASSERT_EQ(j["rows"].array.size(), records.size());
  const JsonValue& first = j["rows"][0];
  EXPECT_EQ(first["ID"].number, 100);
  EXPECT_EQ(first["ACC_TO_ID"].number, 10);
  EXPECT_EQ(first["AMOUNT"].number, 12.5);
  EXPECT_EQ(first["CURRENCY_RATE"].number, 0);  // FF FF FF FF: no own rate
  EXPECT_EQ(first["FADD"].type, JsonValue::Type::Bool);
  EXPECT_TRUE(first["FADD"].boolean);
  EXPECT_FALSE(first["FMIRROR"].boolean);
  EXPECT_EQ(first["DATE"].string, "2002-08-09T14:15:30");
  EXPECT_EQ(first["NOTES"].string, "first\r\nsecond");
  EXPECT_EQ(j["rows"][1]["NOTES"].string, "покупка");
  EXPECT_EQ(j["rows"][1]["CURRENCY_RATE"].number, 0.5);
  // The amount is single precision, so the JSON carries 0.1f widened to double, which is not the
  // double 0.1.
  EXPECT_EQ(j["rows"][2]["AMOUNT"].number, static_cast<double>(0.1f));
  EXPECT_EQ(j["rows"][2]["NOTES"].string, data.transactions[2].notes);
  // When every record decodes, the key is absent rather than an empty list.
  EXPECT_FALSE(j.has("errors"));
}

TEST_F(CliTest, DumpJsonOfAnotherDatabaseHasNoRows) {
  const std::string file = home.file("other.pdb");
  // A file with another name and creator: dump still lists the header and each record's hex but
  // adds no decoded rows.
  fixture::writeFileBytes(file, fixture::pdbBytes("MemoDB", {fixture::Bytes{1, 2, 0xFE}}, {.type = "DATA", .creator = "memo"}));
  const Result r = run({"dump", file, "--json"});
  ASSERT_EQ(r.exit, 0) << r.err;
  const JsonValue j = parseJson(r.out);
  EXPECT_EQ(j["name"].string, "MemoDB");
  EXPECT_EQ(j["creator"].string, "memo");
  EXPECT_EQ(j["records"][0]["hex"].string, "0102fe");
  EXPECT_FALSE(j.has("rows"));
}

TEST_F(CliTest, DumpOfARecordThatDoesNotDecodeExitsOne) {
  // Hour 24 cannot be encoded: that row becomes null, later rows still decode, the error names
  // record 1, the same message goes to stderr, and the exit is 1.
  data.transactions[1].date.hour = 24;
  const std::string file = fixture::writeHandheldFile(home.makeDir("h"), data, "Transaction");
  const Result r = run({"dump", file, "--json"});
  EXPECT_EQ(r.exit, 1);
  const JsonValue j = parseJson(r.out);
  EXPECT_EQ(j["rows"].array.size(), 3u);
  EXPECT_EQ(j["rows"][1].type, JsonValue::Type::Null);
  EXPECT_EQ(j["rows"][2]["ID"].number, 102);  // the records after it are still shown
  ASSERT_EQ(j["errors"].array.size(), 1u);
  EXPECT_EQ(j["errors"][0]["record"].number, 1);
  EXPECT_NE(j["errors"][0]["message"].string.find("Invalid argument to time encode"), std::string::npos);
  EXPECT_NE(r.err.find("Invalid argument to time encode"), std::string::npos);
}

TEST_F(CliTest, DumpOfAMissingOrDamagedFile) {
  // A missing file is refused with exit 2; a file cut to 50 bytes, shorter than its header, counts
  // as damaged: exit 1 and no JSON at all. Both messages name the file.
  const Result missing = run({"dump", home.file("nothing.pdb")});
  EXPECT_EQ(missing.exit, 2);
  EXPECT_EQ(missing.out, "");
  EXPECT_NE(missing.err.find("nothing.pdb"), std::string::npos);

  fixture::Bytes bytes = fixture::pdbBytes("QL_Account", fixture::tableRecords(data, "Account"));
  bytes.resize(50);  // shorter than the header
  const std::string file = home.file("short.pdb");
  fixture::writeFileBytes(file, bytes);
  const Result damaged = run({"dump", file, "--json"});
  EXPECT_EQ(damaged.exit, 1);
  EXPECT_EQ(damaged.out, "");
  EXPECT_NE(damaged.err.find("short.pdb"), std::string::npos);
}

// Fault: a mistyped --db became a new, empty store, and the export then wrote its empty
// tables over ten good handheld files.
TEST_F(CliTest, AMistypedStoreIsRefusedAndNothingIsWritten) {
  // A real store and a real export come first, so the refused export below can be checked against
  // files that already hold data.
  const std::string store = home.file("Quillet.mdb");
  ASSERT_EQ(run({"import", handheldFolder(data), "--db", store}).exit, 0);
  const std::string out = home.makeDir("out");
  ASSERT_EQ(run({"export", out, "--db", store}).exit, 0);
  const fixture::Bytes accounts = fixture::readFileBytes(out + "/QL_Account.pdb");

  // The path is one letter off and names no store; export must exit 2, not create it, and leave
  // the earlier handheld files byte for byte.
  const std::string typo = home.file("Quilet.mdb");
  const Result r = run({"export", out, "--db", typo});
  EXPECT_EQ(r.exit, 2);
  EXPECT_EQ(r.err, "no store at " + typo + "\n");
  EXPECT_EQ(r.out, "");
  EXPECT_FALSE(fs::exists(typo));
  EXPECT_EQ(fixture::readFileBytes(out + "/QL_Account.pdb"), accounts);

  // The import alone makes a new store where --db names none.
  const Result in = run({"import", handheldFolder(data), "--db", typo});
  EXPECT_EQ(in.exit, 0) << in.err;
  EXPECT_TRUE(fs::exists(typo));
}

TEST_F(CliTest, WithoutAnyStoreOnlyTheImportCreatesTheDefaultOne) {
  // With no store anywhere, export names the default path and creates neither the store nor any
  // file in the folder.
  const Result ex = run({"export", home.makeDir("out")});
  EXPECT_EQ(ex.exit, 2);
  EXPECT_EQ(ex.err, "no store at " + defaultStore() + "\n");
  EXPECT_FALSE(fs::exists(defaultStore()));
  EXPECT_TRUE(fs::is_empty(home.file("out")));
}

TEST_F(CliTest, AStoreInUseIsRefusedNamingIt) {
  const std::string store = home.file("busy.mdb");
  ASSERT_EQ(run({"import", handheldFolder(data), "--db", store}).exit, 0);
  // The holder keeps the store open through the whole loop, so both commands find it in use.
  TKADaoDatabase holder;
  holder.Database = store;
  holder.SetActive(true);
  for (const char* command : {"import", "export"}) {
    const Result r = run({command, home.makeDir(std::string("f-") + command), "--db", store});
    EXPECT_EQ(r.exit, 2) << command;
    EXPECT_EQ(r.err, "database is locked: another program is using the store " + store + "\n") << command;
    EXPECT_EQ(r.out, "") << command;
  }
}

// Fault: an import whose fill failed on a full disk printed "finished", exited 1, and left
// every table empty.
TEST_F(CliTest, AnImportThatCannotBeSavedExitsTwoAndKeepsThePreviousData) {
  const std::string store = home.file("s.mdb");
  ASSERT_EQ(run({"import", handheldFolder(data), "--db", store}).exit, 0);
  const std::string before = home.makeDir("before");
  ASSERT_EQ(run({"export", before, "--db", store}).exit, 0);

  const std::string big = home.makeDir("big");
  fixture::writeHandheldFolder(big, fixture::syntheticData(4000, 40));
  // run gets the store's size plus 16384 bytes of room, too little to save this large synthetic
  // import.
  const Result r = run({"import", big, "--db", store}, fs::file_size(store) + 16384);

  EXPECT_EQ(r.exit, 2);
  // The refusal must lead stderr, stdout must not claim the import finished, and a later export
  // must give each table the record count it had before.
  EXPECT_EQ(r.err.rfind("nothing was imported; the store keeps its previous data\n", 0), 0u) << r.err;
  const auto out = lines(r.out);
  EXPECT_EQ(std::find(out.begin(), out.end(), "Data importing from handheld is finished"), out.end());
  const std::string after = home.makeDir("after");
  ASSERT_EQ(run({"export", after, "--db", store}).exit, 0);
  for (int i = 0; i < 10; ++i) {
    const std::string name = fixture::handheldFileName(kTables[i]);
    EXPECT_EQ(fixture::parsePdbFile(after + "/" + name).records.size(),
              fixture::parsePdbFile(before + "/" + name).records.size())
        << name;
  }
}

// Fault: when only the compaction at the close failed, a completed export exited 2 with
// nothing but the compaction's text.
TEST_F(CliTest, OnlyAFailedCompactionSaysTheDataIsSavedAndExitsThree) {
  const std::string store = home.file("s.mdb");
  ASSERT_EQ(run({"import", handheldFolder(data), "--db", store}).exit, 0);
  const auto size = fs::file_size(store);
  // Keeps the store clearly larger than the 16384 bytes of room the export below is given.
  ASSERT_GT(size, 24576u);
  const std::string out = home.makeDir("out");

  // Room for the handheld files and the filter row, not for a compacted copy of the store.
  const Result r = run({"export", out, "--db", store}, 16384);

  // Exit 3 marks a run whose data is saved and whose compaction alone failed; stdout still has
  // every export line and the handheld files are complete.
  EXPECT_EQ(r.exit, 3) << r.err;
  EXPECT_EQ(lines(r.out), exportLines());
  EXPECT_EQ(r.err.rfind("The data is saved; only the compaction of " + store + " failed: ", 0), 0u) << r.err;
  EXPECT_EQ(fixture::parsePdbFile(out + "/QL_Transaction.pdb").records.size(), data.transactions.size());
  // No entry beginning with "mdb" may be left in the home.
  for (const auto& entry : fs::directory_iterator(home.path()))
    EXPECT_NE(entry.path().filename().string().rfind("mdb", 0), 0u) << entry.path();
  // With no limit the same export then succeeds, so the failed compaction left the store usable.
  const Result again = run({"export", out, "--db", store});
  EXPECT_EQ(again.exit, 0) << again.err;
}

}  // namespace
}  // namespace quillet
