// Start-up and shutdown: the order, the settings read and written around them, Shift,
// damaged settings, and stores that cannot be opened.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QDockWidget>
#include <QHeaderView>
#include <QLineEdit>
#include <QTabWidget>

#include "app/columnlayout.h"
#include "app/controltexts.h"
#include "app/dbcontrols.h"
#include "app/grid.h"
#include "app/radiogroup.h"
#include "app_fixture.h"
#include "palmdesktop_fixture.h"
#include "stored_settings.h"
#include "store/database.h"

namespace quillet::app::testing {
namespace {

namespace s = setting;

// The transaction grid as designed: field, title, width (-1: the grid's own width).
struct DesignedColumn {
  // Compared with each column's fieldName position by position, so the order of this table is the
  // order the grid must show.
  const char* field;
  // Expected only where RussianText finds no title for the field; otherwise the Russian title is
  // the expected one.
  const char* title;
  // The width rule depends on this value: 100 or more must equal the scaled width exactly, 0 to 99
  // may only be scaled or wider, and a negative one only has to exceed 20.
  int width;
};
// Twenty entries. ChangedLayout edits entries by position (0 and 4 swapped, 2, 6 and 8 changed),
// so inserting or reordering entries here changes what those tests alter.
constexpr DesignedColumn kTransactionColumns[] = {
    {"FADD", "Income", 50},           {"DATE", "Date/Time", 48},          {"AccountToName", "To account", 100},
    {"AccountFromName", "From account", 100}, {"AMOUNT", "Amount", -1}, {"CurrencyName", "Currency", 50},
    {"NOTES", "Notes", 100},          {"Category1Name", "Category 1", 100}, {"Category2Name", "Category 2", 100},
    {"Category3Name", "Category 3", 100}, {"Category4Name", "Category 4", 100}, {"FRECEIPT", "Is receipt", 50},
    {"FBILLABLE", "Is billable", 50}, {"FCLEARED", "Is cleared", -1},   {"FMIRROR", "Mirror", -1},
    {"BalanceTypeName", "Balance", 50}, {"FREMIND", "Remind", -1},      {"RemindTypeName", "Remind by", 50},
    {"FOWNCURRENCY", "Has own rate", -1}, {"CURRENCY_RATE", "Own rate", -1},
};

// Checks a layout against kTransactionColumns column by column: the same count and order of
// fields, the expected title, the width rule for its designed width, and visibility.
void ExpectDesignedTransactionColumns(const ColumnLayout& columns) {
  // ASSERT ends the check on a count mismatch, so the loop never indexes past the end of
  // kTransactionColumns.
  ASSERT_EQ(columns.size(), std::size(kTransactionColumns));
  for (std::size_t i = 0; i < columns.size(); ++i) {
    // Labels each failure with the field name, since a bare index would not say which column
    // broke.
    SCOPED_TRACE(kTransactionColumns[i].field);
    EXPECT_EQ(columns[i].fieldName, kTransactionColumns[i].field);
    // The Russian set titles sixteen of them; the four category columns keep their design.
    const QString russian = RussianText("TransactionsKADaoDBGrid", TextRole::ColumnTitle, kTransactionColumns[i].field);
    EXPECT_EQ(QString::fromStdString(columns[i].title),
              russian.isEmpty() ? QString::fromUtf8(kTransactionColumns[i].title) : russian);
    // Designed widths are scaled from the designed font to the grid's; the narrow ones grow
    // further where their title or a full date and time would be cut, the wide ones stay.
    const TKADaoDBGrid probe;
    if (kTransactionColumns[i].width >= 100)
      EXPECT_EQ(columns[i].width, probe.ScaledWidth(kTransactionColumns[i].width));
    else if (kTransactionColumns[i].width >= 0)
      EXPECT_GE(columns[i].width, probe.ScaledWidth(kTransactionColumns[i].width));
    else
      EXPECT_GT(columns[i].width, 20);
    // A designed layout has no hidden column, so a hidden column carried over from stored settings
    // fails here.
    EXPECT_TRUE(columns[i].visible);
  }
}

// The state of a start without stored values (after the three start-up inversions).
void ExpectFirstRunState(const TMainForm& f) {
  // Index 1 is the manual exchange type, the same default StoredSettings writes.
  EXPECT_EQ(f.Controls().ExchangeTypeRadioGroup->ItemIndex(), 1);
  EXPECT_EQ(f.State().CurrentUserID, 0u);
  EXPECT_EQ(f.Controls().ImportPathEdit->text(), QString());
  EXPECT_EQ(f.Controls().ExportPathEdit->text(), QString());
  // With this item off, only the first four pages keep their tabs, as the loop below checks.
  EXPECT_FALSE(f.Controls().Showalltables1->isChecked());
  EXPECT_TRUE(f.Controls().Showhints1->isChecked());
  EXPECT_TRUE(f.HintsEnabled());
  EXPECT_FALSE(f.Controls().Showfilteredcolumns1->isChecked());
  EXPECT_TRUE(f.Controls().Showfilteringpanel1->isChecked());
  EXPECT_FALSE(f.Controls().Allowfilterpanelfloating1->isChecked());
  // With floating not allowed, the filter panel has no dock features at all: it cannot be floated,
  // moved or closed by the user.
  EXPECT_EQ(f.Controls().TransactionsFilterPanel->features(), QDockWidget::NoDockWidgetFeatures);
  EXPECT_TRUE(f.Controls().ImportExportconfirmations1->isChecked());
  EXPECT_FALSE(f.Controls().Importatstartup1->isChecked());
  EXPECT_EQ(f.Controls().MainPageControl->currentIndex(), 0);
  // Pages 0 to 3 keep tabs; every later page up to kPageCount is hidden.
  for (int i = 0; i < TMainForm::kPageCount; ++i) EXPECT_EQ(f.Controls().MainPageControl->isTabVisible(i), i < 4) << i;
  ExpectDesignedTransactionColumns(f.Controls().TransactionsKADaoDBGrid->Columns());
}

// A layout unlike the designed one: moved, resized, one column hidden, a title changed.
ColumnLayout ChangedLayout() {
  // Starts from kTransactionColumns with each negative width replaced by 60 and every column
  // visible, then applies four changes by position.
  ColumnLayout columns;
  for (const auto& c : kTransactionColumns) columns.push_back({c.field, c.title, c.width < 0 ? 60 : c.width, true});
  // Swaps FADD and AMOUNT, so both the first column and a middle one move.
  std::swap(columns[0], columns[4]);
  columns[2].width = 177;
  // StoredSettingsAreAppliedAndWrittenBack expects this column to be written back visible at exit.
  columns[6].visible = false;  // NOTES: the filter refresh sets only the filtered columns
  // Position 8 is Category2Name, one of the columns that keep their designed title, so the new
  // title differs from what the window would show by itself.
  columns[8].title = "Projects";
  return columns;
}

// Every value stored, each unlike its default (Importatstartup1 excepted: stored on, it
// would run the import at start).
SettingsKey::Values FullValues() {
  // activePage and transactionColumns are set, so values() emits all twelve entries; left empty,
  // those two would be absent from the map.
  return StoredSettings{.exchangeType = 0,
                        .currentUserId = 0x1234,
                        .importPath = "/in/path",
                        .exportPath = "/out/path",
                        .showAllTables = true,
                        .showHints = false,
                        .showFilteredColumns = true,
                        .allowFloating = true,
                        .confirmations = false,
                        .importAtStartup = false,
                        .activePage = 3,
                        .transactionColumns = ChangedLayout()}
      .values();
}

// For each of the twelve values in order: does the window show the value of FullValues()?
std::vector<bool> AppliedValues(const TMainForm& f) {
  // The order matches the twelve values as ExpectTwelveValuesOfTheirKinds lists them. Index i is
  // reported as value i+1, and DamageCase::applied counts a prefix of this list. Some entries also
  // require the setting's effect: all tables needs tab 10 visible, hints off needs hints disabled,
  // and floating needs the floatable feature.
  return {f.Controls().ExchangeTypeRadioGroup->ItemIndex() == 0,
          f.State().CurrentUserID == 0x1234,
          f.Controls().ImportPathEdit->text() == "/in/path",
          f.Controls().ExportPathEdit->text() == "/out/path",
          f.Controls().Showalltables1->isChecked() && f.Controls().MainPageControl->isTabVisible(10),
          !f.Controls().Showhints1->isChecked() && !f.HintsEnabled(),
          f.Controls().Showfilteredcolumns1->isChecked(),
          f.Controls().Allowfilterpanelfloating1->isChecked() &&
              (f.Controls().TransactionsFilterPanel->features() & QDockWidget::DockWidgetFloatable),
          !f.Controls().ImportExportconfirmations1->isChecked(),
          !f.Controls().Importatstartup1->isChecked(),
          f.Controls().MainPageControl->currentIndex() == 3,
          f.Controls().TransactionsKADaoDBGrid->Columns() == ChangedLayout()};
}

// Checks the entries written to the settings file: exactly twelve, each name present with its
// kind, and a layout whose bytes decode.
void ExpectTwelveValuesOfTheirKinds(const SettingsKey::Values& values) {
  const std::pair<const char*, ValueKind> expected[] = {
      {s::kExchangeType, ValueKind::Dword},        {s::kCurrentUserID, ValueKind::Dword},
      {s::kImportPath, ValueKind::Sz},             {s::kExportPath, ValueKind::Sz},
      {s::kShowAllTables, ValueKind::Dword},       {s::kShowHints, ValueKind::Dword},
      {s::kShowFilteredColumns, ValueKind::Dword}, {s::kAllowFloating, ValueKind::Dword},
      {s::kConfirmations, ValueKind::Dword},       {s::kImportAtStartup, ValueKind::Dword},
      {s::kActivePage, ValueKind::Dword},          {s::kTransactionColumns, ValueKind::Binary},
  };
  // The size is checked first, so an extra entry fails even when all twelve names are found.
  EXPECT_EQ(values.size(), 12u);
  for (const auto& [name, kind] : expected) {
    SCOPED_TRACE(name);
    // ASSERT here keeps values.at from throwing on a missing name.
    ASSERT_TRUE(values.count(name));
    EXPECT_EQ(values.at(name).kind, kind);
  }
  const auto& layout = values.at(s::kTransactionColumns).bytes;
  // Only checks that the layout decodes; tests that care about its columns compare them
  // themselves.
  EXPECT_TRUE(DecodeColumnLayout(reinterpret_cast<const std::uint8_t*>(layout.data()), layout.size()).has_value());
}

// The sync software is installed (without users), so a stored automatic exchange type holds.
class StartupTest : public AppTest {
 protected:
  void SetUp() override {
    AppTest::SetUp();
    InstallStandIn(home_->file("palm"), "");
    PointSyncSoftware(home_->file("palm"));
  }
};

TEST_F(StartupTest, TheVeryFirstStartShowsNoMessageAndTheDocumentedDefaults) {
  // No settings file exists, so this is a genuine first start.
  ASSERT_FALSE(FileExists(SettingsFile()));
  Start();
  EXPECT_TRUE(dialogs_.calls.empty());
  EXPECT_TRUE(Form().isVisible());
  ExpectFirstRunState(Form());
  // The status line is the welcome message followed by the title; the next line pins the resulting
  // literal.
  EXPECT_EQ(Form().StatusText(), Msg(text::MsgWelcome) + Msg(text::MsgTitle));
  EXPECT_EQ(Form().StatusText(), QString::fromUtf8("Вас приветствует Quillet Десктоп v1.0"));
  EXPECT_TRUE(Dm().Database->Active()) << "a new store was created and opened";
  // False after a successful open. A store that cannot be opened leaves it true, as
  // AStoreThatIsNotADatabase checks.
  EXPECT_FALSE(Dm().StoreBusy);
  // The designed layout captured at start must decode to the designed columns.
  ExpectDesignedTransactionColumns(*DecodeColumnLayout(Form().State().DefaultColumnLayout));
  Stop();

  EXPECT_TRUE(dialogs_.calls.empty());
  const SettingsKey::Values values = StoredValues();
  // Exit writes all twelve entries even though none was read at start.
  ExpectTwelveValuesOfTheirKinds(values);
  // Each written value below equals the first-run state checked before Stop.
  EXPECT_EQ(values.at(s::kExchangeType).dword, 1u);
  EXPECT_EQ(values.at(s::kCurrentUserID).dword, 0u);
  EXPECT_EQ(values.at(s::kImportPath).bytes, "");
  EXPECT_EQ(values.at(s::kExportPath).bytes, "");
  EXPECT_EQ(values.at(s::kShowAllTables).dword, 0u);
  EXPECT_EQ(values.at(s::kShowHints).dword, 1u);
  EXPECT_EQ(values.at(s::kShowFilteredColumns).dword, 0u);
  EXPECT_EQ(values.at(s::kAllowFloating).dword, 0u);
  EXPECT_EQ(values.at(s::kConfirmations).dword, 1u);
  EXPECT_EQ(values.at(s::kImportAtStartup).dword, 0u);
  EXPECT_EQ(values.at(s::kActivePage).dword, 0u);
  const auto& layout = values.at(s::kTransactionColumns).bytes;
  // The layout written back decodes to the designed columns.
  ExpectDesignedTransactionColumns(
      *DecodeColumnLayout(reinterpret_cast<const std::uint8_t*>(layout.data()), layout.size()));
}

TEST_F(StartupTest, TheDataModuleLivesInsideTheWindowsLifetime) {
  Start();
  // The data module was created after the window, over the default store, and opened.
  EXPECT_EQ(quillet::DM, &Dm());
  EXPECT_EQ(Dm().Database->Database, StorePath());
  EXPECT_TRUE(Dm().Transaction->Active());
  // The window's yes/no lists were written into the filter row when the data module closed,
  // so the window still existed then.
  Form().Controls().ReceiptComboBox->setCurrentIndex(2);
  // Indexes 2 and 1 differ, so each query below can only match its own combo box.
  Form().Controls().ClearedComboBox->setCurrentIndex(1);
  Stop();
  EXPECT_EQ(quillet::DM, nullptr);
  EXPECT_EQ(QueryStore("SELECT FRECEIPT FROM _AllFilters"), 2);
  EXPECT_EQ(QueryStore("SELECT FCLEARED FROM _AllFilters"), 1);
}

TEST_F(StartupTest, StoredSettingsAreAppliedAndWrittenBack) {
  WriteSettings(FullValues());
  Start();
  EXPECT_TRUE(dialogs_.calls.empty());
  const std::vector<bool> applied = AppliedValues(Form());
  // Reported as value i+1, matching the numbering in AppliedValues.
  for (std::size_t i = 0; i < applied.size(); ++i) EXPECT_TRUE(applied[i]) << "value " << i + 1;
  const SettingsKey::Values full = FullValues();
  const std::string& stored = full.at(s::kTransactionColumns).bytes;
  // The bytes read from the file are kept unchanged as the stored layout.
  EXPECT_EQ(Form().State().StoredColumnLayout, ByteStream(stored.begin(), stored.end()));
  // The designed layout was captured before the stored one replaced it.
  ExpectDesignedTransactionColumns(*DecodeColumnLayout(Form().State().DefaultColumnLayout));
  Stop();

  // What is written back differs from FullValues in just two entries: the layout, with every
  // column visible again, and the user ID, which is 0.
  SettingsKey::Values expected = FullValues();
  ColumnLayout allVisible = ChangedLayout();
  for (auto& c : allVisible) c.visible = true;  // stored after every column is made visible
  expected[s::kTransactionColumns] = Binary(EncodeColumnLayout(allVisible));
  expected[s::kCurrentUserID] = Dword(0);  // no user selected at exit
  const SettingsKey::Values written = StoredValues();
  ExpectTwelveValuesOfTheirKinds(written);
  // Both the dword and the bytes are compared, so each entry must match in both, whatever its
  // kind.
  for (const auto& [name, value] : expected) {
    SCOPED_TRACE(name);
    EXPECT_EQ(written.at(name).dword, value.dword);
    EXPECT_EQ(written.at(name).bytes, value.bytes);
  }
}

TEST_F(StartupTest, WhatTheUserChangedComesBackAtTheNextStart) {
  Start();
  TMainForm& f = Form();
  QHeaderView* titles = f.Controls().TransactionsKADaoDBGrid->horizontalHeader();
  // moveSection takes visual indexes: the first visual column moves to position 5, which the
  // ASSERT below confirms as FADD.
  titles->moveSection(0, 5);                                                 // drag "Income" to the right
  // ColumnIndex is mapped through logicalIndex because resizeSection and hideSection take logical
  // sections.
  titles->resizeSection(titles->logicalIndex(f.Controls().TransactionsKADaoDBGrid->ColumnIndex("NOTES")), 222);
  titles->hideSection(titles->logicalIndex(f.Controls().TransactionsKADaoDBGrid->ColumnIndex("FMIRROR")));
  // Captured after the drag, resize and hide. Every column is then marked visible, because hidden
  // columns are written back visible.
  ColumnLayout expected = f.Controls().TransactionsKADaoDBGrid->Columns();
  ASSERT_EQ(expected[5].fieldName, "FADD");
  for (auto& c : expected) c.visible = true;
  // Each click flips a first-run setting: all tables on, hints off, floating allowed.
  f.Showalltables1Click();
  f.Showhints1Click();
  f.Allowfilterpanelfloating1Click();
  f.Controls().ImportPathEdit->setText("/from/here");
  // Non-ASCII UTF-8 bytes and blanks in the path check that the text survives the round trip
  // through the settings file.
  f.Controls().ExportPathEdit->setText(QString::fromUtf8("/to/\xD0\xBF\xD0\xB0\xD0\xBF\xD0\xBA\xD0\xB0 with blanks"));
  // Index 8 has a tab only because all tables were just made visible.
  f.Controls().MainPageControl->setCurrentIndex(8);
  Stop();

  Start();
  TMainForm& g = Form();
  // FMIRROR comes back visible, since the expected layout was marked all visible.
  EXPECT_EQ(g.Controls().TransactionsKADaoDBGrid->Columns(), expected);
  EXPECT_EQ(g.Controls().TransactionsKADaoDBGrid->ColumnWidth(g.Controls().TransactionsKADaoDBGrid->ColumnIndex("NOTES")), 222);
  EXPECT_TRUE(g.Controls().Showalltables1->isChecked());
  EXPECT_FALSE(g.Controls().Showhints1->isChecked());
  EXPECT_TRUE(g.Controls().Allowfilterpanelfloating1->isChecked());
  EXPECT_EQ(g.Controls().ImportPathEdit->text(), "/from/here");
  EXPECT_EQ(g.Controls().ExportPathEdit->text(), QString::fromUtf8("/to/\xD0\xBF\xD0\xB0\xD0\xBF\xD0\xBA\xD0\xB0 with blanks"));
  EXPECT_EQ(g.Controls().MainPageControl->currentIndex(), 8);
  // The captured default stays the designed layout, not the one restored from the file.
  ExpectDesignedTransactionColumns(*DecodeColumnLayout(g.State().DefaultColumnLayout));
  EXPECT_TRUE(dialogs_.calls.empty());
}

TEST_F(StartupTest, ShiftAtStartKeepsTheDesignedStateAndShiftAtExitKeepsTheStoredValues) {
  WriteSettings(FullValues());
  // The file's bytes are kept, so the comparison after Stop shows exit wrote nothing.
  const std::string before = ReadFileBytes(SettingsFile());
  shiftAtStart_ = true;
  shiftAtExit_ = true;
  Start();
  // Shift at start ignores the stored values completely, so the window shows the first-run state.
  ExpectFirstRunState(Form());
  Stop();
  EXPECT_EQ(ReadFileBytes(SettingsFile()), before);
  EXPECT_TRUE(dialogs_.calls.empty());
}

TEST_F(StartupTest, ShiftAtStartOnlyWritesTheDesignedStateAtExit) {
  WriteSettings(FullValues());
  shiftAtStart_ = true;
  Start();
  Stop();
  const auto values = StoredValues();
  ExpectTwelveValuesOfTheirKinds(values);
  // Spot checks of values FullValues sets differently, showing that the designed state was written
  // at exit.
  EXPECT_EQ(values.at(s::kExchangeType).dword, 1u);
  EXPECT_EQ(values.at(s::kShowAllTables).dword, 0u);
  EXPECT_EQ(values.at(s::kShowHints).dword, 1u);
  EXPECT_EQ(values.at(s::kImportPath).bytes, "");
}

TEST_F(StartupTest, ShiftAtExitOnlyLeavesTheFileAsItWas) {
  WriteSettings(FullValues());
  const std::string before = ReadFileBytes(SettingsFile());
  shiftAtExit_ = true;
  Start();
  // These changes would be written at exit without Shift.
  Form().Showalltables1Click();
  Form().Controls().ImportPathEdit->setText("/changed");
  Stop();
  EXPECT_EQ(ReadFileBytes(SettingsFile()), before);
}

struct DamageCase {
  const char* name;
  std::function<std::string()> file;  // the settings file's bytes
  // A count, not an index. For example, 5 means values 1 to 5 (indexes 0 to 4) show FullValues and
  // values 6 to 12 do not.
  std::size_t applied;                // values 1..applied are applied, the others are not
  int unreadable = -1;                // a value that reads as its empty form (0-based), if any
};

std::string Serialized(const std::function<void(SettingsKey::Values&)>& change) {
  // Starts from FullValues, so every entry except the one the callback changes is good.
  SettingsKey::Values v = FullValues();
  change(v);
  return SettingsKey::Serialize(v);
}

TEST_F(StartupTest, ADamagedSettingsFileAppliesWhatWasReadBeforeTheFailure) {
  const DamageCase cases[] = {
      {"binary garbage",
       [] {
         // The bytes contain an embedded zero. Building the string with sizeof minus one keeps all
         // of them, whereas constructing from the pointer alone would stop at the first zero.
         static const char bytes[] = "\x7f" "ELF\x02\x01\x01\0\0\xff\xfe QuilletSettings 1\nDWORD CurrentUserID 1\n";
         return std::string(bytes, sizeof bytes - 1);
       },
       0},
      {"header only", [] { return std::string("QuilletSettings 1\n"); }, 0},
      {"exchange type stored as text", [] { return Serialized([](auto& v) { v[s::kExchangeType] = Sz("0"); }); }, 0},
      {"user ID missing", [] { return Serialized([](auto& v) { v.erase(s::kCurrentUserID); }); }, 1},
      {"import path missing reads as empty",
       [] { return Serialized([](auto& v) { v.erase(s::kImportPath); }); }, 12, 2},
      {"export path stored as a number", [] { return Serialized([](auto& v) { v[s::kExportPath] = Dword(5); }); }, 3},
      {"Showalltables1 stored as text", [] { return Serialized([](auto& v) { v[s::kShowAllTables] = Sz("1"); }); }, 4},
      {"Showhints1 stored as binary",
       [] { return Serialized([](auto& v) { v[s::kShowHints] = Binary({0, 0, 0, 0}); }); }, 5},
      {"page index missing", [] { return Serialized([](auto& v) { v.erase(s::kActivePage); }); }, 10},
      {"layout missing", [] { return Serialized([](auto& v) { v.erase(s::kTransactionColumns); }); }, 11},
      {"layout empty", [] { return Serialized([](auto& v) { v[s::kTransactionColumns] = Binary({}); }); }, 11},
      {"layout stored as a number",
       [] { return Serialized([](auto& v) { v[s::kTransactionColumns] = Dword(1); }); }, 11},
      {"layout truncated",
       [] {
         return Serialized([](auto& v) {
           ByteStream b = EncodeColumnLayout(ChangedLayout());
           b.resize(b.size() - 3);
           v[s::kTransactionColumns] = Binary(b);
         });
       },
       11},
      {"layout beyond its 4096-byte buffer",
       [] {
         return Serialized([](auto& v) {
           ColumnLayout big = ChangedLayout();
           for (auto& c : big) c.title = std::string(300, 'x');
           ByteStream b = EncodeColumnLayout(big);
           EXPECT_GT(b.size(), kColumnLayoutBufferSize);
           v[s::kTransactionColumns] = Binary(b);
         });
       },
       11},
      {"layout naming a field the grid does not have",
       [] {
         return Serialized([](auto& v) {
           ColumnLayout l = ChangedLayout();
           l[3].fieldName = "NO_SUCH_FIELD";
           v[s::kTransactionColumns] = Binary(EncodeColumnLayout(l));
         });
       },
       11},
      {"one line cut short in the middle",
       [] {
         std::string text = SettingsKey::Serialize(FullValues());
         const auto at = text.find("DWORD Showhints1");
         // Replaces the whole Showhints1 line with a cut name. Showhints1 is value 6, so only
         // values 1 to 5 count as applied.
         return text.substr(0, at) + "DWORD Showhin\n" + text.substr(text.find('\n', at) + 1);
       },
       5},
      {"all values good", [] { return SettingsKey::Serialize(FullValues()); }, 12},
  };
  for (const DamageCase& c : cases) {
    SCOPED_TRACE(c.name);
    // dialogs_ persists across cases, so its record is cleared before each start.
    dialogs_.calls.clear();
    // Rewritten every round, because the previous Stop left a good, complete file.
    WriteFileBytes(SettingsFile(), c.file());
    Start();
    const std::vector<bool> applied = AppliedValues(Form());
    for (std::size_t i = 0; i < applied.size(); ++i) {
      // FullValues stores value 10 as false, its default, so the check would pass whether or not
      // the value was read.
      if (static_cast<int>(i) == c.unreadable || i == 9) continue;  // value 10 is stored as its default
      // For example, with applied 10 (page index missing), indexes 0 to 9 must show FullValues,
      // and indexes 10 and 11, the page and the layout, must not.
      EXPECT_EQ(applied[i], i < c.applied) << "value " << i + 1;
    }
    if (c.unreadable == 2) {
      EXPECT_EQ(Form().Controls().ImportPathEdit->text(), QString());
    }
    // Every case below 12 leaves the layout unread, so the grid keeps its designed columns.
    if (c.applied < 12) {
      ExpectDesignedTransactionColumns(Form().Controls().TransactionsKADaoDBGrid->Columns());
    }
    Stop();
    EXPECT_TRUE(dialogs_.calls.empty());
    ExpectTwelveValuesOfTheirKinds(StoredValues());  // the next exit wrote a whole, good file
  }
}

TEST_F(StartupTest, HiddenPagesKeepTheirIndexes) {
  // Listed in index order; the loop matches page i to its object name and tab text.
  const char* pages[] = {"ImportExportTabSheet", "AccountTabSheet",   "TransactionsTabSheet", "CurrenciesTabSheet",
                         "Category1TabSheet",    "Category2TabSheet", "Category3TabSheet",    "Category4TabSheet",
                         "BalanceTypeTabSheet",  "RemindTypeTabSheet", "CustomNamesTabSheet"};
  Start();
  TMainForm& f = Form();
  ASSERT_EQ(f.Controls().MainPageControl->count(), 11);
  for (int i = 0; i < 11; ++i) {
    SCOPED_TRACE(pages[i]);
    EXPECT_EQ(f.Page(i)->objectName(), pages[i]);
    // Tab texts come from the Russian text set, and none is empty.
    EXPECT_EQ(f.Controls().MainPageControl->tabText(i), RussianText(pages[i], TextRole::Caption));
    EXPECT_FALSE(f.Controls().MainPageControl->tabText(i).isEmpty());
    EXPECT_EQ(f.Controls().MainPageControl->isTabVisible(i), i < 4);
  }
  // CurrenciesTabSheet is index 3, which is what gets stored.
  f.Controls().MainPageControl->setCurrentWidget(f.Controls().CurrenciesTabSheet);
  Stop();
  EXPECT_EQ(StoredValues().at(s::kActivePage).dword, 3u);

  // Shown again, the pages have the same indexes; a stored hidden page comes back in front.
  SettingsKey::Values v = StoredValues();
  v[s::kShowAllTables] = Dword(1);
  // Index 9 is RemindTypeTabSheet, which has no tab while all tables are off.
  v[s::kActivePage] = Dword(9);
  WriteSettings(v);
  Start();
  for (int i = 0; i < 11; ++i) EXPECT_TRUE(Form().Controls().MainPageControl->isTabVisible(i));
  // The page is found again by its stored index and brought to the front.
  EXPECT_EQ(Form().Controls().MainPageControl->currentWidget(), Form().Controls().RemindTypeTabSheet);
  // Hiding the page in front leaves a page with a tab in front.
  Form().Showalltables1Click();
  EXPECT_FALSE(Form().Controls().MainPageControl->isTabVisible(9));
  EXPECT_LT(Form().Controls().MainPageControl->currentIndex(), 4);
  EXPECT_EQ(Form().StatusText(), Msg(text::MsgMainTablesVisible));
  Stop();
}

// What the engine says when a store at this path is opened; empty when it opens.
std::string EngineRefusal(const std::string& path) {
  // A separate database object attempts the open. Only StoreError is caught and turned into text;
  // any other exception propagates to the test.
  TKADaoDatabase probe;
  probe.Database = path;
  try {
    probe.SetActive(true);
  } catch (const StoreError& e) {
    return e.what();
  }
  // An empty string means the open succeeded.
  return {};
}

TEST_F(StartupTest, AStoreThatIsNotADatabaseShowsTheEnginesMessageAndStaysUntouched) {
  const std::string garbage = "This is a text file where the store should be.\n" + std::string(4000, '#');
  WriteFileBytes(StorePath(), garbage);
  // The engine's text is taken first, so the test compares exactly the message the program shows.
  const std::string engineText = EngineRefusal(StorePath());
  ASSERT_FALSE(engineText.empty());
  // The probe's attempt left the file unchanged.
  ASSERT_EQ(ReadFileBytes(StorePath()), garbage);

  Start();
  // Exactly one dialog: an Error with the title as caption and the engine's text.
  ASSERT_EQ(dialogs_.calls.size(), 1u);
  EXPECT_EQ(dialogs_.calls[0].kind, DialogCall::Error);
  EXPECT_EQ(dialogs_.calls[0].caption, Msg(text::MsgTitle).toStdString());
  EXPECT_EQ(dialogs_.calls[0].text, engineText);
  EXPECT_TRUE(Form().isVisible());
  // Every grid stays empty when the store could not be opened.
  for (TKADaoDBGrid* grid : Form().Grids()) EXPECT_EQ(grid->Model()->rowCount(), 0) << grid->objectName().toStdString();
  // Stays true after the failed open, unlike after a first start.
  EXPECT_TRUE(Dm().StoreBusy);
  Stop();
  EXPECT_EQ(dialogs_.calls.size(), 1u) << "closing a store that never opened shows nothing";
  EXPECT_EQ(ReadFileBytes(StorePath()), garbage);
  // Settings are still written at exit.
  ExpectTwelveValuesOfTheirKinds(StoredValues());
}

TEST_F(StartupTest, AStoreLockedByAnotherOpenShowsTheEnginesMessageAndStaysUntouched) {
  MakeStore("INSERT INTO Category1 VALUES (1, 'Food'); INSERT INTO Account (ID, NAME) VALUES (3, 'Cash');");
  // Kept open until the end of the test, so the program's own open is refused.
  TKADaoDatabase holder;  // a second copy of the program holding the store
  holder.Database = StorePath();
  holder.SetActive(true);
  const std::string before = ReadFileBytes(StorePath());
  const std::string engineText = EngineRefusal(StorePath());
  ASSERT_FALSE(engineText.empty());

  Start();
  // Exactly one error, with the title as caption and the engine's text.
  ASSERT_EQ(Errors().size(), 1u);
  EXPECT_EQ(Errors()[0].caption, Msg(text::MsgTitle).toStdString());
  EXPECT_EQ(Errors()[0].text, engineText);
  EXPECT_EQ(Form().Controls().AccountsKADaoDBGrid->Model()->rowCount(), 0);
  // The lookup combo box stays empty as well as the grid.
  EXPECT_EQ(Form().Controls().AccToDBLookupComboBox->count(), 0);
  Stop();
  EXPECT_EQ(dialogs_.calls.size(), 1u);
  EXPECT_EQ(ReadFileBytes(StorePath()), before);
  // The holder is closed before the query; the count shows that the row made by MakeStore
  // survived.
  holder.SetActive(false);
  EXPECT_EQ(QueryStore("SELECT COUNT(*) FROM Category1"), 1);
}

TEST_F(StartupTest, ClosingTheWindowPutsAFloatingFilterPanelBackIntoItsPage) {
  Start();
  TMainForm& f = Form();
  // Floating is allowed first, as the status message and the feature check confirm.
  f.Allowfilterpanelfloating1Click();
  EXPECT_EQ(f.StatusText(), Msg(text::MsgFloatingEnabled));
  ASSERT_TRUE(f.Controls().TransactionsFilterPanel->features() & QDockWidget::DockWidgetFloatable);
  f.Controls().TransactionsFilterPanel->setFloating(true);
  ASSERT_TRUE(f.Controls().TransactionsFilterPanel->isFloating());
  // Closing the window alone, without Stop, is enough to put the panel back.
  f.close();
  EXPECT_FALSE(f.Controls().TransactionsFilterPanel->isFloating());
  // The panel is docked back in the top area of the transactions page.
  EXPECT_EQ(f.Controls().TransactionsTabSheet->dockWidgetArea(f.Controls().TransactionsFilterPanel), Qt::TopDockWidgetArea);
  EXPECT_TRUE(f.Controls().TransactionsFilterPanel->isVisibleTo(f.Controls().TransactionsTabSheet));
}

TEST_F(StartupTest, EachStartUpToggleTwiceReturnsToItsStateWithItsMessage) {
  Start();
  TMainForm& f = Form();
  // Pairs each menu item with its handler and the message IDs for switching it on and off.
  struct Toggle {
    QAction* item;
    void (TMainForm::*handler)();
    int on;
    int off;
  };
  const Toggle toggles[] = {
      {f.Controls().Showalltables1, &TMainForm::Showalltables1Click, text::MsgAllTablesVisible, text::MsgMainTablesVisible},
      {f.Controls().Showhints1, &TMainForm::Showhints1Click, text::MsgHintsEnabled, text::MsgHintsDisabled},
      {f.Controls().Allowfilterpanelfloating1, &TMainForm::Allowfilterpanelfloating1Click, text::MsgFloatingEnabled,
       text::MsgFloatingDisabled},
      {f.Controls().Importatstartup1, &TMainForm::Importatstartup1Click, text::MsgImportAtStartupEnabled,
       text::MsgImportAtStartupDisabled},
  };
  for (const Toggle& t : toggles) {
    SCOPED_TRACE(t.item->objectName().toStdString());
    // Showhints1 starts checked and the other three unchecked, so first decides which message each
    // step expects.
    const bool first = t.item->isChecked();
    (f.*t.handler)();
    EXPECT_NE(t.item->isChecked(), first);
    // After the first flip the message names the new state: an item that started checked shows its
    // off message.
    EXPECT_EQ(f.StatusText(), Msg(first ? t.off : t.on));
    // trigger goes through the menu action, so both the handler and the menu path are exercised.
    t.item->trigger();  // through the menu item
    EXPECT_EQ(t.item->isChecked(), first);
    EXPECT_EQ(f.StatusText(), Msg(first ? t.on : t.off));
  }
  // The effects follow the checks.
  f.Showalltables1Click();
  EXPECT_TRUE(f.Controls().MainPageControl->isTabVisible(4));
  f.Showhints1Click();
  EXPECT_FALSE(f.HintsEnabled());
}

}  // namespace
}  // namespace quillet::app::testing
