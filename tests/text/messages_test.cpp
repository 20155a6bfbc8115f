/*
 * Checks the process-wide message table. It checks that English texts are present during static
 * initialisation, that the fixed and generated entries read right in both languages, and that
 * table indices map onto the two generated blocks. It also covers the About text, that every
 * Russian text survives a round trip through Windows-1251, that out-of-range entries stay empty,
 * and how switching sets and references behave. Every fixture test starts and ends in English,
 * because the table is shared by all tests.
 */
#include "text/messages.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "text/codepage.h"

namespace quillet::text {
namespace {

// Read during static initialisation, before main and before any test touches the table:
// the English texts must already be there, whatever the initialisation order of the units.
const std::string kTitleAtLoad = message(MsgTitle);
const std::string kHelpFileAtLoad = message(MsgHelpFile);

// The table is global, so SetUp and TearDown both restore English; otherwise a test that switches
// to Russian or edits an entry with setMessage would leave that state for the next test.
class MessagesTest : public ::testing::Test {
 protected:
  void SetUp() override { applyEnglishMessages(); }
  void TearDown() override { applyEnglishMessages(); }
};

// One entry number with the text expected in each language.
struct TextCase {
  int entry;
  const char* english;
  const char* russian;
};

// Reads the entry under each set in turn and ends back in English, so every case of a loop starts
// from the same state; the streamed entry number identifies the failing case, since the loop
// itself gives no trace.
void expectBothLanguages(const TextCase& c) {
  applyEnglishMessages();
  EXPECT_EQ(message(c.entry), c.english) << "entry " << c.entry;
  applyRussianMessages();
  EXPECT_EQ(message(c.entry), c.russian) << "entry " << c.entry;
  applyEnglishMessages();
}

// Compares the strings captured before main; this passes only if the first call to message()
// builds the English set itself, whatever order the translation units are initialised in.
TEST(MessagesAtLoad, EnglishBeforeAnyoneAsks) {
  EXPECT_EQ(kTitleAtLoad, "Quillet Desktop v1.0");
  EXPECT_EQ(kHelpFileAtLoad, "/QuilletDesktop.htm");
}

// Literal entry numbers rather than enum names, so this pins the numbering itself; the About entry
// (4) is absent because its text is composed, not fixed.
TEST_F(MessagesTest, FixedEntriesInBothLanguages) {
  const TextCase cases[] = {
      {1, "Welcome to ", "Вас приветствует "},
      {2, "Quillet Desktop v1.0", "Quillet Десктоп v1.0"},
      {3, "/QuilletDesktop.htm", "/RusQuilletDesktop.doc"},
      {5, "Warning - Quillet Desktop", "Предупреждение - Quillet Десктоп"},
      {8, "About - Quillet Desktop", "О программе - Quillet Десктоп"},
      {9, "PalmDesktop not found, use manual mode instead",
       "PalmDesktop не найден, используйте ручной режим"},
      {23,
       "Import at startup is enabled. Now your desktop finance data will be up-to-date at every "
       "startup.",
       "Разрешёно автоматическое импортирование данных при запуске программы. Теперь ваши данные "
       "будут автоматически обновлятся в десктопе при каждом запуске."},
      {30, "Perform Import?", "Забрать данные из Palm в эту программу?"},
      {31, "Select please your PalmDesktop user or use a manual mode instead",
       "Выберите пожалуйста пользователя PalmDesktop или используйте ручной режим"},
      {52, "Data importing from handheld is finished", "Импорт данных из Palm завершён"},
      {53, "Perform Export?", "Записать данные на Palm из этой программы?"},
      {74, "Data exporting is finished, syncronize now to update handhelds data",
       "Экспортирование данных на Palm завершено, синхронизируйте ваш Palm чтобы обновить на нём "
       "данные"},
      {75, "Data exporting to handheld is finished", "Экспортирование данных на Palm завершено"},
      {78, "Report is succesfully exported to \"", "Отчёт записан в \""},
  };
  for (const TextCase& c : cases) expectBothLanguages(c);
}

// Ties each enum name to its number through the English text alone; the Russian side is covered by
// the numbered tests.
TEST_F(MessagesTest, EnumNamesTheirEntries) {
  const struct {
    int entry;
    const char* english;
  } named[] = {
      {MsgWelcome, "Welcome to "},
      {MsgErrorCaption, "Error - Quillet Desktop"},
      {MsgConfirmationCaption, "Confirmation - Quillet Desktop"},
      {MsgAllTablesVisible, "All tables are visible"},
      {MsgImportAtStartupDisabled,
       "Import at startup is disabled. You need to manually update your desktop finance data."},
      {MsgBrowseImportTitle, "Select please custom path for handheld data importing"},
      {MsgBrowseExportTitle, "Select please custom path for exporting data to handheld"},
      {MsgClearConfirm, "Clear all tables in Desktop Quillet?"},
      {MsgSelectUser, "Select please your PalmDesktop user or use a manual mode instead"},
      {MsgImportFinished, "Data importing from handheld is finished"},
      {MsgPerformExport, "Perform Export?"},
      {MsgExportFinishedAuto, "Data exporting is finished, syncronize now to update handhelds data"},
      {MsgReportError, "Error! Can't export report."},
      {MsgReportExporting, "Exporting report..."},
      {MsgReportExported, "Report is succesfully exported to \""},
  };
  for (const auto& n : named) EXPECT_EQ(message(n.entry), n.english) << "entry " << n.entry;
}

// Samples the generated entries of both directions, including 64 to 67, where the Russian subject
// after the export verb differs from the import form (for example "типы балансы" against "типы
// баланса").
TEST_F(MessagesTest, RuleBuiltEntries) {
  const TextCase cases[] = {
      {32, "Importing category 1...", "Импортирую категорию 1..."},
      {35, "Importing category 4...", "Импортирую категорию 4..."},
      {36, "Can't import category 1", "Не могу импортировать категорию 1"},
      {39, "Can't import category 4", "Не могу импортировать категорию 4"},
      {40, "Importing currencies...", "Импортирую валюты..."},
      {41, "Can't import currencies", "Не могу импортировать валюты"},
      {42, "Importing BalanceType...", "Импортирую типы баланса..."},
      {44, "Importing RemindType...", "Импортирую типы напоминания..."},
      {47, "Can't import CustomNames", "Не могу импортировать названия категорий"},
      {48, "Importing accounts...", "Импортирую счета..."},
      {51, "Can't import transactions", "Не могу импортировать транзакции"},
      {54, "Exporting category 1...", "Экспортирую категорию 1..."},
      {58, "Can't export category 1", "Не могу экспортировать категорию 1"},
      {62, "Exporting currencies...", "Экспортирую валюты..."},
      {64, "Exporting BalanceType...", "Экспортирую типы балансы..."},
      {65, "Can't export BalanceType", "Не могу экспортировать типы балансы"},
      {66, "Exporting RemindType...", "Экспортирую типы напоминаний..."},
      {67, "Can't export RemindType", "Не могу экспортировать типы напоминаний"},
      {72, "Exporting transactions...", "Экспортирую транзакции..."},
      {73, "Can't export transactions", "Не могу экспортировать транзакции"},
  };
  for (const TextCase& c : cases) expectBothLanguages(c);
}

// Full expected mapping for the ten tables; for example table 4 gives import 40 and 41 and export
// 62 and 63, i.e. the same offsets 22 entries later.
TEST_F(MessagesTest, TableIndexToEntry) {
  struct Row {
    int importStatus, importError, exportStatus, exportError;
  };
  const Row expected[10] = {
      {32, 36, 54, 58}, {33, 37, 55, 59}, {34, 38, 56, 60}, {35, 39, 57, 61}, {40, 41, 62, 63},
      {42, 43, 64, 65}, {44, 45, 66, 67}, {46, 47, 68, 69}, {48, 49, 70, 71}, {50, 51, 72, 73},
  };
  for (int t = 0; t < 10; ++t) {
    SCOPED_TRACE(t);
    EXPECT_EQ(importStatusEntry(t), expected[t].importStatus);
    EXPECT_EQ(importErrorEntry(t), expected[t].importError);
    EXPECT_EQ(exportStatusEntry(t), expected[t].exportStatus);
    EXPECT_EQ(exportErrorEntry(t), expected[t].exportError);
  }
  // Indices below 0 or from 10 up give entry 0, and message(0) is the empty string, so a caller
  // passing a bad index shows nothing rather than a wrong text.
  for (int t : {-1, 10, 1000}) {
    EXPECT_EQ(importStatusEntry(t), 0);
    EXPECT_EQ(importErrorEntry(t), 0);
    EXPECT_EQ(exportStatusEntry(t), 0);
    EXPECT_EQ(exportErrorEntry(t), 0);
    EXPECT_EQ(message(importStatusEntry(t)), "");
  }
}

// Checks that each mapped entry holds the right kind of text for its table, not just the right
// number.
TEST_F(MessagesTest, MappedEntriesCarryTheirKindOfText) {
  const char* subjects[10] = {"category 1", "category 2", "category 3", "category 4",
                              "currencies", "BalanceType", "RemindType", "CustomNames",
                              "accounts", "transactions"};
  std::set<int> seen;
  for (int t = 0; t < 10; ++t) {
    const std::string s = subjects[t];
    EXPECT_EQ(message(importStatusEntry(t)), "Importing " + s + "...");
    EXPECT_EQ(message(importErrorEntry(t)), "Can't import " + s);
    EXPECT_EQ(message(exportStatusEntry(t)), "Exporting " + s + "...");
    EXPECT_EQ(message(exportErrorEntry(t)), "Can't export " + s);
    // Collecting all forty numbers in a set means a collision between two tables would shrink it,
    // so the equality below also proves the numbers are distinct.
    seen.insert({importStatusEntry(t), importErrorEntry(t), exportStatusEntry(t),
                 exportErrorEntry(t)});
  }
  // The forty texts fill exactly the two blocks, around entries 52 and 53.
  std::set<int> blocks;
  // Entries 52 and 53 are fixed texts and must not be taken by any table.
  for (int e = 32; e <= 51; ++e) blocks.insert(e);
  for (int e = 54; e <= 73; ++e) blocks.insert(e);
  EXPECT_EQ(seen, blocks);
}

// The English text is read first, under the fixture's English, and then compared with the Russian
// one; only the title part may differ.
TEST_F(MessagesTest, AboutTextIsBuiltFromTheTitle) {
  const std::string english = message(MsgAbout);
  applyRussianMessages();
  const std::string russian = message(MsgAbout);

  const std::string enHead = "Quillet Desktop v1.0\n\nKorvellInc, 2026\n";
  const std::string ruHead = "Quillet Десктоп v1.0\n\nKorvellInc, 2026\n";
  ASSERT_EQ(english.substr(0, enHead.size()), enHead);
  ASSERT_EQ(russian.substr(0, ruHead.size()), ruHead);
  // Four contact lines follow the maker's line, the same in both languages.
  const std::string enContacts = english.substr(enHead.size());
  EXPECT_EQ(russian.substr(ruHead.size()), enContacts);
  std::vector<std::string> lines;
  // Splits on '\n'; the piece after the last newline is taken as the final line, so a trailing
  // newline would add an empty line that the checks below reject.
  for (std::size_t start = 0;;) {
    const auto end = enContacts.find('\n', start);
    lines.push_back(enContacts.substr(start, end == std::string::npos ? std::string::npos : end - start));
    if (end == std::string::npos) break;
    start = end + 1;
  }
  ASSERT_EQ(lines.size(), 4u) << enContacts;
  for (const std::string& line : lines) EXPECT_FALSE(line.empty()) << enContacts;
}

TEST_F(MessagesTest, EveryEntryHasATextInEachLanguage) {
  // One slot more than the count, so that the array index equals the entry number; slot 0 stays
  // unused.
  std::string english[kMessageCount + 1];
  for (int e = 1; e <= kMessageCount; ++e) english[e] = message(e);
  applyRussianMessages();
  for (int e = 1; e <= kMessageCount; ++e) {
    SCOPED_TRACE(e);
    EXPECT_FALSE(english[e].empty());
    EXPECT_FALSE(message(e).empty());
    // No Russian text may equal its English counterpart, so an untranslated copy is caught here.
    EXPECT_NE(message(e), english[e]);
    // Every Russian text has a form in Windows-1251 (nothing turns into '?').
    EXPECT_EQ(cp1251ToUtf8(utf8ToCp1251(message(e))), message(e));
  }
}

// 0 and 79 sit just outside the valid range 1..78; the checks after the loop show that the ignored
// writes did not spill into the edge entries.
TEST_F(MessagesTest, OutOfRangeEntriesAreEmptyAndStayEmpty) {
  for (int e : {0, -1, 79, 1000}) {
    EXPECT_EQ(message(e), "");
    setMessage(e, "stray");
    EXPECT_EQ(message(e), "");
  }
  EXPECT_EQ(message(1), "Welcome to ");
  EXPECT_EQ(message(78), "Report is succesfully exported to \"");
}

// A setMessage edit lasts only until the next apply call, which rebuilds the whole set from the
// tables; applying the same set twice leaves it unchanged.
TEST_F(MessagesTest, SwitchingSets) {
  setMessage(MsgTitle, "edited");
  EXPECT_EQ(message(MsgTitle), "edited");
  EXPECT_EQ(message(MsgWelcome), "Welcome to ");

  applyRussianMessages();
  EXPECT_EQ(message(MsgTitle), "Quillet Десктоп v1.0");
  EXPECT_EQ(message(MsgHelpFile), "/RusQuilletDesktop.doc");
  applyRussianMessages();  // applying again changes nothing
  EXPECT_EQ(message(MsgTitle), "Quillet Десктоп v1.0");
  EXPECT_EQ(message(65), "Не могу экспортировать типы балансы");

  applyEnglishMessages();
  EXPECT_EQ(message(MsgTitle), "Quillet Desktop v1.0");
  EXPECT_EQ(message(MsgHelpFile), "/QuilletDesktop.htm");
  EXPECT_EQ(message(65), "Can't export BalanceType");
}

// message() hands out a reference to the live slot, and apply assigns into the same array, so a
// reference kept across a switch shows the new language's text.
TEST_F(MessagesTest, ReferenceShowsTheCurrentText) {
  const std::string& title = message(MsgTitle);
  applyRussianMessages();
  EXPECT_EQ(title, "Quillet Десктоп v1.0");
}

}  // namespace
}  // namespace quillet::text
