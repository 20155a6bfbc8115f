// The Import/Export page with the stand-in sync software: finding it, its users, the
// exchange type, browsing, and the import, clear and export commands in both types.
#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QToolButton>
#include <cstdlib>
#include <filesystem>
#include <sstream>

#include "app/dbcontrols.h"
#include "app/grid.h"
#include "app/radiogroup.h"
#include "app_fixture.h"
#include "exchange/transfer.h"
#include "palmdesktop_fixture.h"
#include "stored_settings.h"
#include "tests/exchange/recording_ui.h"
#include "tests/support/handheld_fixture.h"
#include "tests/support/temp_store.h"
#include "text/messages.h"

namespace quillet::app::testing {
namespace {

namespace fs = std::filesystem;
namespace s = setting;
using text::message;

// Two users; "Ann" has a folder with a backup of the sample data.
constexpr const char* kTwoUsers = "000000FF\tAnn\tann_folder\n1A2B3C4D\tBob\tbob\n";

// Reads the whole file through ReadFileBytes and splits it at each newline with getline, so a
// final newline adds no empty last entry and an empty file gives an empty vector.
std::vector<std::string> readLines(const std::string& path) {
  std::vector<std::string> lines;
  std::istringstream in(ReadFileBytes(path));
  for (std::string l; std::getline(in, l);) lines.push_back(l);
  return lines;
}

using exchange::testing::handheldFileNames;
using fixture::filesIn;

// Adds a TMPDIR pointed into the test home to the app fixture, so any temporary folder the export
// makes lands in home_'s "tmp" folder, where the automatic export test then checks it is gone.
class ExchangePageTest : public AppTest {
 protected:
  // The base SetUp runs first because home_ must exist before makeDir; the earlier TMPDIR, if any,
  // is kept for TearDown.
  void SetUp() override {
    AppTest::SetUp();
    const char* tmp = std::getenv("TMPDIR");
    if (tmp) savedTmp_ = tmp;
    ::setenv("TMPDIR", home_->makeDir("tmp").c_str(), 1);
  }
  // Puts TMPDIR back as it was, or unsets it when it was unset, so later tests in the same process
  // see the original environment.
  void TearDown() override {
    AppTest::TearDown();
    if (savedTmp_) ::setenv("TMPDIR", savedTmp_->c_str(), 1);
    else ::unsetenv("TMPDIR");
  }

  std::string Palm() const { return home_->file("palm"); }
  // The stand-in with two users, Ann's backup folder holding the sample data.
  void InstallWithBackup() {
    // Order matters: InstallStandIn writes the user table first, whose "ann_folder" entry is the
    // folder the backup is then written into, and PointSyncSoftware comes last.
    InstallStandIn(Palm(), kTwoUsers);
    fs::create_directories(Palm() + "/ann_folder/Backup");
    fixture::writeHandheldFolder(Palm() + "/ann_folder/Backup", fixture::sampleData());
    PointSyncSoftware(Palm());
  }
  // Settings that start in the automatic type with the user of the ID selected.
  void StoreAutomatic(std::uint32_t userId, bool confirmations = false) {
    // Type 0 is the automatic type, as ChooseType(0) shows below; confirmations stay off unless
    // asked for, so most tests expect no confirmation box.
    WriteSettings(
        StoredSettings{.exchangeType = 0, .currentUserId = userId, .showAllTables = true, .confirmations = confirmations}
            .values());
  }
  // The list box's row texts, top to bottom; empty when no user is listed.
  QStringList ListedUsers() const {
    QStringList names;
    for (int i = 0; i < Form().Controls().SelectUserListBox->count(); ++i) names << Form().Controls().SelectUserListBox->item(i)->text();
    return names;
  }
  // Keeps the recorded dialog texts of one kind in the order they were shown, for comparing with
  // an expected message sequence.
  std::vector<std::string> Texts(DialogCall::Kind kind) const {
    std::vector<std::string> texts;
    for (const auto& c : dialogs_.calls)
      if (c.kind == kind) texts.push_back(c.text);
    return texts;
  }
  // Row count of the data module's view of a table; the index follows SampleRows, so 1 is the
  // second category, 8 the accounts and 9 the transactions.
  int Rows(int table) const { return Dm().DataView(table).RecordCount(); }
  // The ten tables in index order, matching SampleRows so the two vectors compare directly.
  std::vector<int> AllRows() const {
    std::vector<int> rows;
    for (int i = 0; i < 10; ++i) rows.push_back(Rows(i));
    return rows;
  }
  // Row counts of the sample data in the same table order that AllRows reads.
  static std::vector<int> SampleRows() {
    const fixture::HandheldData d = fixture::sampleData();
    return {int(d.category1.size()),   int(d.category2.size()),    int(d.category3.size()),
            int(d.category4.size()),   int(d.currencies.size()),   int(d.balanceTypes.size()),
            int(d.remindTypes.size()), int(d.customNames.size()),  int(d.accounts.size()),
            int(d.transactions.size())};
  }
  // 0 selects the automatic type and 1 the manual one; without the libraries the form moves a 0
  // back to 1, as the finding test checks.
  void ChooseType(int index) { Form().Controls().ExchangeTypeRadioGroup->SetItemIndex(index); }
  // True only when all four manual path controls are enabled; the user list is not looked at.
  bool ManualControlsEnabled() const {
    const TMainForm& f = Form();
    return f.Controls().ImportPathEdit->isEnabled() && f.Controls().ImportPathBrowseButton->isEnabled() && f.Controls().ExportPathEdit->isEnabled() &&
           f.Controls().ExportPathBrowseButton->isEnabled();
  }
  // The automatic type needs the user list enabled and every manual path control disabled.
  bool AutomaticControlsEnabled() const {
    const TMainForm& f = Form();
    return f.Controls().SelectUserListBox->isEnabled() && !f.Controls().ImportPathEdit->isEnabled() &&
           !f.Controls().ImportPathBrowseButton->isEnabled() && !f.Controls().ExportPathEdit->isEnabled() &&
           !f.Controls().ExportPathBrowseButton->isEnabled();
  }

  // Empty when TMPDIR was not set before SetUp, which makes TearDown unset it.
  std::optional<std::string> savedTmp_;
};

// ---------------------------------------------------------------- finding the sync software

struct FindCase {
  // Shown through SCOPED_TRACE to tell failing cases apart.
  const char* name;
  bool desktopPathLibs[2];  // UserData.dll, Instaide.dll in the "DesktopPath" folder
  bool pathLibs[2];         // the same in the "Path" folder
  bool trailingSlash;       // the "Path" value given with its separator
  bool listed;              // users listed
  // Whether choosing type 0 sticks; when false the test expects type 1, one error box and
  // PalmDesktopMissing set.
  bool automaticAllowed;
  const char* userDataFolder;  // "desktop", "path" or ""
};

// UserData.dll alone decides whether users are listed and from which folder; the automatic type
// needs both libraries, even from different folders, and DesktopPath is tried first.
TEST_F(ExchangePageTest, TheLibrariesAreLookedForInDesktopPathThenPath) {
  const FindCase cases[] = {
      {"no sync software", {false, false}, {false, false}, false, false, false, ""},
      {"both in DesktopPath", {true, true}, {false, false}, false, true, true, "desktop"},
      {"DesktopPath without the library, Path with it", {false, false}, {true, true}, false, true, true, "path"},
      {"Path given with its trailing separator", {false, false}, {true, true}, true, true, true, "path"},
      {"both folders have them: DesktopPath wins", {true, true}, {true, true}, false, true, true, "desktop"},
      {"only UserData.dll", {true, false}, {false, false}, false, true, false, "desktop"},
      {"only Instaide.dll", {false, true}, {false, false}, false, false, false, ""},
      {"each library from another folder", {true, false}, {false, true}, false, true, true, "desktop"},
  };
  // Numbers each case's folders so that no case sees another's libraries.
  int n = 0;
  for (const FindCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Cleared so that each case's dialog checks count only its own calls.
    dialogs_.calls.clear();
    const std::string desktop = home_->file("desktop" + std::to_string(n));
    const std::string path = home_->file("path" + std::to_string(n++));
    // The two booleans choose which of the two libraries the installed folder holds.
    InstallStandIn(desktop, kTwoUsers, c.desktopPathLibs[0], c.desktopPathLibs[1]);
    InstallStandIn(path, kTwoUsers, c.pathLibs[0], c.pathLibs[1]);
    // The first value is the "DesktopPath" folder and the second the "Path" folder, which may
    // carry a trailing separator.
    PointSyncSoftware(desktop, c.trailingSlash ? path + "/" : path);
    Start();
    EXPECT_EQ(ListedUsers(), c.listed ? QStringList({"Ann", "Bob"}) : QStringList());
    // Picks the expected library path from the first letter of userDataFolder; a case with no
    // folder expects an empty path.
    const std::string expectedLib =
        *c.userDataFolder == 'd' ? desktop + "/UserData.dll" : *c.userDataFolder == 'p' ? path + "/UserData.dll" : "";
    EXPECT_EQ(Form().PalmDesktopSoftware().UserDataPath(), expectedLib);
    // Start-up itself shows no box even when nothing is found; the error only comes when the
    // automatic type is chosen.
    EXPECT_TRUE(dialogs_.calls.empty());

    ChooseType(0);
    if (c.automaticAllowed) {
      EXPECT_EQ(Form().Controls().ExchangeTypeRadioGroup->ItemIndex(), 0);
      EXPECT_TRUE(AutomaticControlsEnabled());
      EXPECT_FALSE(Form().State().PalmDesktopMissing);
      EXPECT_TRUE(dialogs_.calls.empty());
    } else {
      // Without both libraries the choice falls back to the manual type, with one error box naming
      // the missing software.
      EXPECT_EQ(Form().Controls().ExchangeTypeRadioGroup->ItemIndex(), 1);
      EXPECT_TRUE(ManualControlsEnabled());
      EXPECT_FALSE(Form().Controls().SelectUserListBox->isEnabled());
      EXPECT_TRUE(Form().State().PalmDesktopMissing);
      ASSERT_EQ(dialogs_.calls.size(), 1u);
      EXPECT_EQ(dialogs_.calls[0].kind, DialogCall::Error);
      EXPECT_EQ(dialogs_.calls[0].caption, message(text::MsgErrorCaption));
      EXPECT_EQ(dialogs_.calls[0].text, message(text::MsgPalmDesktopNotFound));
    }
    // The list stays filled in the manual type, only disabled.
    ChooseType(1);
    // Switching to manual keeps whatever users were listed, only disabling the list.
    EXPECT_EQ(ListedUsers().size(), c.listed ? 2 : 0);
    EXPECT_FALSE(Form().Controls().SelectUserListBox->isEnabled());
    // Stopped before the next case so the next Start builds a new form from the new settings.
    Stop();
  }
}

// An empty value, two relative ones and a 5001-character absolute path must all leave both
// libraries unfound and no users listed.
TEST_F(ExchangePageTest, FolderValuesThatCannotNameALibrarySafelyFindNothing) {
  InstallStandIn(Palm(), kTwoUsers);
  const std::string cases[] = {"", "palm", "./palm", "/" + std::string(5000, 'a')};
  const fs::path cwd = fs::current_path();
  // With the working folder at home_, the relative "palm" would reach the folder InstallStandIn
  // just filled, so finding nothing shows relative values are not followed; the folder is put back
  // after the loop.
  fs::current_path(home_->path());  // "palm" relative would name the real folder
  for (const std::string& value : cases) {
    SCOPED_TRACE(value.substr(0, 20));
    // The sync-software settings file is removed so the empty case has no stored values at all;
    // the other cases write theirs anew.
    fs::remove(SettingsKey::FileOf(kPalmDesktopKey));
    if (!value.empty()) PointSyncSoftware(value, value);
    Start();
    EXPECT_EQ(ListedUsers(), QStringList());
    EXPECT_FALSE(Form().PalmDesktopSoftware().HasUserData());
    EXPECT_FALSE(Form().PalmDesktopSoftware().HasInstallAide());
    Stop();
  }
  fs::current_path(cwd);
}

// 130 users with IDs 1 to 130 are followed by one with very long texts; only the first 128 rows
// are kept, so row 127 is "user 127" with ID 128 and the long user is dropped.
TEST_F(ExchangePageTest, TheUserTableTakesAtMost128UsersAndCutsLongTexts) {
  std::string users;
  for (int i = 0; i < 130; ++i) {
    char line[64];
    // Each line is at most about 30 characters, well inside the 64-byte buffer.
    std::snprintf(line, sizeof line, "%08X\tuser %d\tfolder%d\n", i + 1, i, i);
    users += line;
  }
  // This long user is the 131st line, past the 128 limit.
  users += "00000200\t" + std::string(1500, 'N') + "\t" + std::string(5000, 'd') + "\n";
  InstallStandIn(Palm(), users);
  PointSyncSoftware(Palm());
  Start();
  ASSERT_EQ(Form().Controls().SelectUserListBox->count(), 128);
  ASSERT_EQ(Form().State().PalmUsers.size(), 128u);
  EXPECT_EQ(Form().State().PalmUsers[127].ID, 128u);
  EXPECT_EQ(Form().Controls().SelectUserListBox->item(127)->text(), "user 127");
  Stop();

  // The long user comes first now: its texts are cut to their buffers, terminated.
  InstallStandIn(Palm(), "00000200\t" + std::string(1500, 'N') + "\t" + std::string(5000, 'd') + "\n");
  // Only one user now, so it is read; its name keeps 1023 of 1500 characters and its folder 4095
  // of 5000, each with its terminator filling the buffer.
  Start();
  ASSERT_EQ(Form().State().PalmUsers.size(), 1u);
  EXPECT_EQ(Form().State().PalmUsers[0].Name, std::string(1023, 'N'));
  EXPECT_EQ(Form().State().PalmUsers[0].Directory, std::string(4095, 'd'));
}

// ID 0xFF is Ann's "000000FF" entry in kTwoUsers, so row 0 should be selected at start-up.
TEST_F(ExchangePageTest, TheSavedUserIsSelectedAndItsFolderShownWithAnEightDigitId) {
  InstallWithBackup();
  StoreAutomatic(0xFF);
  Start();
  TMainForm& f = Form();
  EXPECT_EQ(f.Controls().ExchangeTypeRadioGroup->ItemIndex(), 0);
  ASSERT_EQ(f.Controls().SelectUserListBox->currentRow(), 0);
  EXPECT_TRUE(f.Controls().SelectUserListBox->item(0)->isSelected());
  // Selecting at start-up is no click: the welcome text stays.
  EXPECT_EQ(f.StatusText().toStdString().rfind(message(text::MsgWelcome), 0), 0u);

  // The status shows the ID as eight upper-case hex digits, a comma and the user's folder below
  // the sync folder with "/Backup"; setCurrentRow alone drives the click handling.
  const struct {
    int row;
    std::string status;
  } clicks[] = {{1, "1A2B3C4D, " + Palm() + "/bob/Backup"}, {0, "000000FF, " + Palm() + "/ann_folder/Backup"}};
  for (const auto& c : clicks) {
    f.Controls().SelectUserListBox->setCurrentRow(c.row);
    EXPECT_EQ(f.StatusText().toStdString(), c.status);
  }
  // A click with nothing selected changes nothing.
  f.SetStatusText("unchanged");
  // With the selection cleared, calling the click handler directly must leave the status text and
  // dialogs alone.
  f.Controls().SelectUserListBox->clearSelection();
  f.SelectUserListBoxClick();
  EXPECT_EQ(f.StatusText(), "unchanged");
  EXPECT_TRUE(dialogs_.calls.empty());
}

// ---------------------------------------------------------------- browsing

TEST_F(ExchangePageTest, BrowsingStartsAtTheEditsFolderAndCancelKeepsIt) {
  // Both browse buttons are run the same way; each folder dialog starts at the edit's current
  // text.
  Start();
  TMainForm& f = Form();
  struct Browse {
    QToolButton* button;
    QLineEdit* edit;
    int title;
  } browses[] = {{f.Controls().ImportPathBrowseButton, f.Controls().ImportPathEdit, text::MsgBrowseImportTitle},
                 {f.Controls().ExportPathBrowseButton, f.Controls().ExportPathEdit, text::MsgBrowseExportTitle}};
  for (const Browse& b : browses) {
    SCOPED_TRACE(b.title);
    dialogs_.calls.clear();
    b.edit->setText("");
    // The recording UI answers each folder dialog in turn; the empty entry stands for Cancel.
    dialogs_.folders = {std::string("/chosen/one"), std::nullopt, std::string("/chosen/two")};
    b.button->click();
    EXPECT_EQ(b.edit->text(), "/chosen/one");
    b.button->click();  // cancelled
    EXPECT_EQ(b.edit->text(), "/chosen/one");
    b.button->click();
    EXPECT_EQ(b.edit->text(), "/chosen/two");
    ASSERT_EQ(dialogs_.calls.size(), 3u);
    // The first dialog starts empty because the edit was cleared; the third starts at
    // "/chosen/one" because the cancelled second one left it there.
    const std::string starts[] = {"", "/chosen/one", "/chosen/one"};
    for (int i = 0; i < 3; ++i) {
      EXPECT_EQ(dialogs_.calls[i].kind, DialogCall::ChooseFolder);
      EXPECT_EQ(dialogs_.calls[i].caption, message(b.title));
      EXPECT_EQ(dialogs_.calls[i].text, starts[i]);
    }
  }
}

// ---------------------------------------------------------------- import

TEST_F(ExchangePageTest, ImportInBothTypesFillsEveryTableAndGrid) {
  // The manual folder holds the same sample data as Ann's backup, so both types must give the same
  // rows.
  const std::string manual = home_->makeDir("handheld");
  fixture::writeHandheldFolder(manual, fixture::sampleData());
  InstallWithBackup();
  for (int type : {0, 1}) {
    SCOPED_TRACE(type);
    // Confirmations are on, so each import asks once; the single yes comes at 404.
    StoreAutomatic(0xFF, true);
    dialogs_.calls.clear();
    Start();
    TMainForm& f = Form();
    ChooseType(type);
    f.Controls().ImportPathEdit->setText(QString::fromStdString(manual + "/"));  // with its separator
    dialogs_.answers = {true};
    // Counts FilterRefreshed during the import; exactly one means only the reopened store
    // refreshes the filter.
    QSignalSpy refreshes(&f, &TMainForm::FilterRefreshed);
    f.Controls().ImportButton->click();
    EXPECT_EQ(refreshes.count(), 1);  // the reopened store's, once
    EXPECT_EQ(AllRows(), SampleRows());
    EXPECT_EQ(f.Controls().AccountsKADaoDBGrid->model()->rowCount(), 2);
    EXPECT_EQ(f.Controls().TransactionsKADaoDBGrid->model()->rowCount(), Rows(9));
    EXPECT_EQ(f.StatusText().toStdString(), message(text::MsgImportFinished));
    ASSERT_EQ(dialogs_.calls.size(), 1u);
    EXPECT_EQ(dialogs_.calls[0].kind, DialogCall::Confirm);
    EXPECT_EQ(dialogs_.calls[0].caption, message(text::MsgConfirmationCaption));
    EXPECT_EQ(dialogs_.calls[0].text, message(text::MsgPerformImport));
    // The custom names label the filter panel.
    EXPECT_TRUE(f.Controls().Category1DBCheckBox->text().startsWith("Purpose")) << f.Controls().Category1DBCheckBox->text().toStdString();
    Stop();
    // Runs on the store after Stop, while no form holds it, before the next round starts it again.
    ExecOnStore("DELETE FROM Account");
  }
}

// A missing file costs only its own table: the other tables are imported, and the status still
// reads finished.
TEST_F(ExchangePageTest, MissingFilesEachGetTheirErrorAndTheRestIsImported) {
  const struct {
    const char* name;
    std::vector<int> missing;
  } cases[] = {{"category 4 missing", {3}}, {"all ten missing", {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    InstallWithBackup();
    // Removes the backup file of each table named in the case, by its handheld file name.
    for (int t : c.missing) fs::remove(Palm() + "/ann_folder/Backup/" + exchange::HandheldFileName(t));
    StoreAutomatic(0xFF);
    // An old Category4 row proves that a table whose file is missing ends empty rather than
    // keeping its old rows.
    MakeStore("INSERT INTO Category4 (ID, NAME) VALUES (5, 'old');");
    dialogs_.calls.clear();
    Start();
    Form().Controls().ImportButton->click();
    std::vector<std::string> expectedErrors;
    std::vector<int> expectedRows = SampleRows();
    for (int t : c.missing) {
      // The window speaks Russian: so does the reason under the table's text.
      expectedErrors.push_back(message(text::importErrorEntry(t)) + "\nнет такого файла");
      expectedRows[static_cast<std::size_t>(t)] = 0;
    }
    // One error box per missing table, in table order.
    EXPECT_EQ(Texts(DialogCall::Error), expectedErrors);
    EXPECT_EQ(AllRows(), expectedRows);
    EXPECT_EQ(Form().StatusText().toStdString(), message(text::MsgImportFinished));
    Stop();
  }
}

// Each case must leave the store, the status text and Ann's folder as they were, for the import
// and the export alike.
TEST_F(ExchangePageTest, ImportRefusedOrWithoutAUserChangesNothing) {
  InstallWithBackup();
  const struct {
    const char* name;
    std::uint32_t savedUser;  // matching none: nothing selected
    bool confirmations;
    std::vector<bool> answers;
    std::vector<int> warnings;  // message entries, read in the window's text set
  } cases[] = {
      {"answered No", 0xFF, true, {false}, {}},
      {"saved user matches none", 0x12345678, false, {}, {text::MsgSelectUser}},
      {"saved user matches none, confirmed", 0x12345678, true, {true}, {text::MsgSelectUser}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    MakeStore("INSERT INTO Account (ID, NAME) VALUES (1, 'kept');");
    StoreAutomatic(c.savedUser, c.confirmations);
    dialogs_.calls.clear();
    Start();
    // Only Ann's ID 0xFF matches a listed user; any other saved ID leaves nothing selected.
    EXPECT_EQ(Form().Controls().SelectUserListBox->selectedItems().size(), c.savedUser == 0xFF ? 1 : 0);
    const QString before = Form().StatusText();
    // The answers are queued twice, one set for the import and one for the export.
    dialogs_.answers.assign(c.answers.begin(), c.answers.end());
    dialogs_.answers.insert(dialogs_.answers.end(), c.answers.begin(), c.answers.end());
    Form().Controls().ImportButton->click();
    Form().Controls().ExportButton->click();  // the same rules hold for the export
    std::vector<std::string> warnings;  // once for the import, once for the export
    for (int round = 0; round < 2; ++round)
      for (int entry : c.warnings) warnings.push_back(message(entry));
    EXPECT_EQ(Texts(DialogCall::Warn), warnings);
    // The 'kept' account is still the only one.
    EXPECT_EQ(Rows(8), 1);
    EXPECT_EQ(Form().StatusText(), before);
    // Ann's folder still holds only its Backup folder: the export installed nothing.
    EXPECT_TRUE(filesIn(Palm() + "/ann_folder").size() == 1u) << "nothing installed";
    Stop();
    // The store is deleted so the next case's MakeStore starts from scratch.
    fs::remove(StorePath());
  }
}

// After an import the lookup boxes read the new lists, while the filter row's stored IDs are not
// changed.
TEST_F(ExchangePageTest, TheLookupBoxesShowTheNewListsAfterAnImport) {
  InstallWithBackup();
  StoreAutomatic(0xFF);
  // The filter row points at account 11 ("Card" in the new data) and at account 99, which
  // the new data does not have; the old store names both otherwise.
  MakeStore(
      "INSERT INTO Account (ID, NAME) VALUES (11, 'old eleven'), (99, 'old ninety-nine');"
      "INSERT INTO _AllFilters (ACC_TO_ID, ACC_FROM_ID, CURRENCY_ID) VALUES (11, 99, 2);");
  Start();
  TMainForm& f = Form();
  // Before the import, ID 11 resolves to the old store's name.
  EXPECT_EQ(f.Controls().AccToDBLookupComboBox->currentText(), "old eleven");
  f.Controls().ImportButton->click();
  // ID 11 now names the new data's account, 99 matches nothing so no row is current, and currency
  // 2 resolves to "USD".
  EXPECT_EQ(f.Controls().AccToDBLookupComboBox->currentText(), "Card");
  EXPECT_EQ(f.Controls().AccFromDBLookupComboBox->currentIndex(), -1);
  EXPECT_EQ(f.Controls().CurrencyDBLookupComboBox->currentText(), "USD");
  // The stored values end as they began.
  EXPECT_EQ(Dm().AllFiltersACC_TO_ID->AsInteger(), 11);
  EXPECT_EQ(Dm().AllFiltersACC_FROM_ID->AsInteger(), 99);
  EXPECT_EQ(Dm().AllFilters->state(), TKADaoTable::State::Browse);  // nothing left pending
  Stop();
  // Read after Stop, the stored row still has 99.
  EXPECT_EQ(QueryStore("SELECT ACC_FROM_ID FROM _AllFilters"), 99);
}

// Fault: an empty folder field of the manual type named the working folder: the import read
// the files lying there and the export wrote ten files into it.
TEST_F(ExchangePageTest, EmptyManualFoldersAreRefusedWithAWarningNamingTheField) {
  // The work folder holds a full set of handheld files and becomes the working folder, so any use
  // of an empty field as a folder would import them or write beside them.
  const std::string work = home_->makeDir("work");
  fixture::writeHandheldFolder(work, fixture::sampleData());
  const fs::path before = fs::current_path();
  fs::current_path(work);
  MakeStore("INSERT INTO Account (ID, NAME) VALUES (1, 'kept');");
  Start();
  ChooseType(1);
  Form().Controls().ImportPathEdit->clear();
  Form().Controls().ExportPathEdit->clear();
  dialogs_.calls.clear();
  // Two yes answers are queued in case the commands ask for confirmation.
  dialogs_.answers = {true, true};
  Form().Controls().ImportButton->click();
  Form().Controls().ExportButton->click();
  const std::vector<std::string> warnings = Texts(DialogCall::Warn);
  ASSERT_EQ(warnings.size(), 2u);
  // Each warning must name its own field: the import's label first, then the export's, without a
  // trailing colon.
  for (const auto& [warning, label] :
       {std::pair{warnings[0], Form().Controls().ImportPathLabel->text()}, std::pair{warnings[1], Form().Controls().ExportpathLabel->text()}}) {
    QString field = label;
    if (field.endsWith(':')) field.chop(1);
    EXPECT_TRUE(QString::fromStdString(warning).contains(field)) << warning;
  }
  EXPECT_TRUE(Texts(DialogCall::Error).empty());
  EXPECT_EQ(Rows(8), 1);
  // The accounts keep their one row and the transactions stay empty, so nothing came from the work
  // folder.
  EXPECT_EQ(Rows(9), 0);
  // The work folder holds exactly the files it started with.
  EXPECT_EQ(filesIn(work), handheldFileNames()) << "nothing written beside the files";
  fs::current_path(before);
  Stop();
}

// Fault: a compaction that failed after an import or a clear was told by the core as a
// warning, but the window only showed warnings after an export.
TEST_F(ExchangePageTest, AFailedCompactionAfterAnImportOrAClearIsShown) {
  // Both an import and a clear must end with a compaction warning when compaction fails.
  InstallWithBackup();
  StoreAutomatic(0xFF);
  MakeStore("");
  Start();
  // The compacted copy vanishes before it can take the store's place.
  TKADaoDatabase::OnCompactionGap = [](const std::string& store) {
    for (const auto& e : fs::directory_iterator(fs::path(store).parent_path()))
      if (e.path().filename().string().rfind("mdb", 0) == 0) fs::remove(e.path());
  };
  dialogs_.calls.clear();
  dialogs_.answers = {true};
  Form().Controls().ImportButton->click();
  EXPECT_EQ(Rows(9), SampleRows()[9]);
  Form().Controls().ClearAllTables->click();
  // Reset so that later compactions, in this test or others, run normally.
  TKADaoDatabase::OnCompactionGap = nullptr;
  EXPECT_EQ(Rows(9), 0);
  const std::vector<std::string> warnings = Texts(DialogCall::Warn);
  ASSERT_EQ(warnings.size(), 2u) << "one after the import, one after the clear";
  // Each warning must speak of compaction.
  for (const std::string& w : warnings) EXPECT_NE(w.find("compact"), std::string::npos) << w;
  Stop();
}

// ---------------------------------------------------------------- clear all tables

TEST_F(ExchangePageTest, ClearAllTablesAlwaysAsks) {
  // Clearing asks once whether confirmations are on or off; No keeps both rows and the status, Yes
  // empties the tables and sets the cleared text.
  InstallWithBackup();
  for (bool yes : {false, true}) {
    SCOPED_TRACE(yes);
    MakeStore("INSERT INTO Account (ID, NAME) VALUES (1, 'a'); INSERT INTO Category2 (ID, NAME) VALUES (1, 'c');");
    StoreAutomatic(0, false);  // confirmations off: clearing asks all the same
    dialogs_.calls.clear();
    Start();
    const QString before = Form().StatusText();
    dialogs_.answers = {yes};
    Form().Controls().ClearAllTables->click();
    // Exactly one box, the clear confirmation, even with confirmations off.
    ASSERT_EQ(dialogs_.calls.size(), 1u);
    EXPECT_EQ(dialogs_.calls[0].text, message(text::MsgClearConfirm));
    // One account and one second-category row before; both gone only after Yes.
    EXPECT_EQ(Rows(8) + Rows(1), yes ? 0 : 2);
    EXPECT_EQ(Form().StatusText(), yes ? QString::fromStdString(message(text::MsgCleared)) : before);
    Stop();
    fs::remove(StorePath());
  }
}

// ---------------------------------------------------------------- export

TEST_F(ExchangePageTest, AutomaticExportHandsTenFilesToTheInstallServiceAndLeavesNothingBehind) {
  // The automatic export must give the ten table files to the install service for Ann, from one
  // folder in TMPDIR that is removed afterwards.
  InstallWithBackup();
  StoreAutomatic(0xFF);
  Start();
  // The import first fills the tables with the sample rows, so every exported file has records to
  // compare.
  Form().Controls().ImportButton->click();
  dialogs_.calls.clear();
  Form().Controls().ExportButton->click();
  // Confirmations are off, so the export shows no box at all.
  EXPECT_TRUE(dialogs_.calls.empty());
  EXPECT_EQ(Form().StatusText().toStdString(), message(text::MsgExportFinishedAuto));

  // Ten hand-offs for Ann in table order, each from a private folder below TMPDIR.
  const std::vector<std::string> log = readLines(Palm() + "/install.log");
  ASSERT_EQ(log.size(), 10u);
  std::string folder;
  for (int i = 0; i < 10; ++i) {
    const std::string& line = log[static_cast<std::size_t>(i)];
    EXPECT_EQ(line.substr(0, 4), "Ann\t");
    const std::string path = line.substr(4);
    EXPECT_EQ(fs::path(path).filename().string(), exchange::HandheldFileName(i));
    // The first line fixes the folder; every other file must come from that same folder.
    if (i == 0) folder = fs::path(path).parent_path().string();
    EXPECT_EQ(fs::path(path).parent_path().string(), folder);
  }
  // The folder sits directly in the redirected TMPDIR, is gone afterwards, and leaves TMPDIR
  // empty.
  EXPECT_EQ(fs::path(folder).parent_path().string(), home_->file("tmp"));
  EXPECT_FALSE(fs::exists(folder));
  EXPECT_TRUE(filesIn(home_->file("tmp")).empty());

  // The installed files are the tables as exported: they read back as the backup's rows.
  EXPECT_EQ(filesIn(Palm() + "/ann_folder/Install"), handheldFileNames());
  for (int i = 0; i < 10; ++i) {
    const auto installed = fixture::parsePdbFile(Palm() + "/ann_folder/Install/" + exchange::HandheldFileName(i));
    // The type and creator fields read from each file's header.
    EXPECT_EQ(installed.type, "DATA");
    EXPECT_EQ(installed.creator, "IDql");
    EXPECT_EQ(int(installed.records.size()), SampleRows()[static_cast<std::size_t>(i)]);
  }
}

// A folder written with or without its separator gets the ten files; a folder that does not exist
// gets one error per table, yet the status still reads finished.
TEST_F(ExchangePageTest, ManualExportWritesTheTenFilesOrReportsEachOne) {
  const std::string out = home_->makeDir("out");
  const struct {
    const char* name;
    std::string folder;
    bool written;
  } cases[] = {{"folder with separator", out + "/", true},
               {"folder without", out, true},
               {"folder that does not exist", home_->file("nowhere"), false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The out folder is emptied before each case, so filesIn sees only this export's files.
    fs::remove_all(out);
    fs::create_directories(out);
    MakeStore("INSERT INTO Category1 (ID, NAME) VALUES (1, 'one');");
    dialogs_.calls.clear();
    Start();
    Form().Controls().ExportPathEdit->setText(QString::fromStdString(c.folder));
    dialogs_.answers = {true};
    Form().Controls().ExportButton->click();
    std::vector<std::string> expectedErrors;
    if (!c.written)
      for (int i = 0; i < 10; ++i) expectedErrors.push_back(message(text::exportErrorEntry(i)));
    std::vector<std::string> errors = Texts(DialogCall::Error);
    // Only each error's first line, which names the table, is compared.
    for (auto& e : errors) e = e.substr(0, e.find('\n'));  // the first line names the table
    EXPECT_EQ(errors, expectedErrors);
    EXPECT_EQ(filesIn(out), c.written ? handheldFileNames() : std::vector<std::string>());
    EXPECT_EQ(Form().StatusText().toStdString(), message(text::MsgExportFinishedManual));
    if (c.written) {
      // The only Category1 row exported gives one record.
      EXPECT_EQ(fixture::parsePdbFile(out + "/QL_Category1.pdb").records.size(), 1u);
    }
    Stop();
    fs::remove(StorePath());
  }
}

// Notes too long for the handheld are shortened, and all shortened rows are told in one warning
// after the export; 25 rows give 21 lines, 20 rows named and then an ellipsis.
TEST_F(ExchangePageTest, ShortenedNotesAreToldInOneBoxAfterTheExport) {
  const std::string out = home_->makeDir("out");
  const struct {
    int rows;
    std::size_t lines;
  } cases[] = {{0, 0}, {3, 3}, {25, 21}};  // at most 20 rows named, then an ellipsis
  for (const auto& c : cases) {
    SCOPED_TRACE(c.rows);
    std::string sql;
    // hex() of a 2500-byte zero blob is 5000 '0' digits, turned into 5000 'x's, so each note is
    // 5000 characters long.
    for (int i = 0; i < c.rows; ++i)
      sql += "INSERT INTO [Transaction] (ID, NOTES) VALUES (" + std::to_string(i + 1) +
             ", replace(hex(zeroblob(2500)), '0', 'x'));";
    MakeStore(sql);
    dialogs_.calls.clear();
    Start();
    Form().Controls().ExportPathEdit->setText(QString::fromStdString(out));
    dialogs_.answers = {true};
    Form().Controls().ExportButton->click();
    const std::vector<std::string> warnings = Texts(DialogCall::Warn);
    ASSERT_EQ(warnings.size(), c.rows ? 1u : 0u);
    if (c.rows) {
      // Lines are counted as newlines plus one, so 3 rows give 3 lines and 25 rows give 21.
      EXPECT_EQ(static_cast<std::size_t>(std::count(warnings[0].begin(), warnings[0].end(), '\n')) + 1, c.lines);
      // The warning must give the note length of 5000.
      EXPECT_NE(warnings[0].find("5000"), std::string::npos) << warnings[0];
    }
    // With shortened notes the warning comes last; without them the last box is the export's
    // confirmation.
    EXPECT_EQ(dialogs_.calls.back().kind, c.rows ? DialogCall::Warn : DialogCall::Confirm);
    // Every row is exported, even those whose notes were shortened.
    EXPECT_EQ(fixture::parsePdbFile(out + "/QL_Transaction.pdb").records.size(), static_cast<std::size_t>(c.rows));
    Stop();
    fs::remove(StorePath());
  }
}

// ---------------------------------------------------------------- import at startup

TEST_F(ExchangePageTest, ImportAtStartupAsksBeforeTheWindowIsShown) {
  // With import at start-up set, the one confirmation is asked during Start, before the window
  // shows, and Yes imports every table.
  InstallWithBackup();
  StoreAutomatic(0xFF, true);
  {
    // The key is committed and leaves its scope before Start reads the settings.
    SettingsKey key(kProgramSettingsKey);
    key.WriteInteger(s::kImportAtStartup, 1);
    key.WriteInteger(s::kActivePage, 0);
    key.Commit();
  }
  dialogs_.answers = {true};
  Start();
  ASSERT_EQ(dialogs_.calls.size(), 1u);
  EXPECT_EQ(dialogs_.calls[0].text, message(text::MsgPerformImport));
  EXPECT_EQ(AllRows(), SampleRows());
}

// With no sync software installed, start-up shows the not-found error, then a warning, and turns
// import at start-up off without importing.
TEST_F(ExchangePageTest, ImportAtStartupWithoutTheSyncSoftwareIsRefused) {
  StoreAutomatic(0xFF, true);
  {
    SettingsKey key(kProgramSettingsKey);
    key.WriteInteger(s::kImportAtStartup, 1);
    key.WriteInteger(s::kActivePage, 0);
    key.Commit();
  }
  MakeStore("INSERT INTO Account (ID, NAME) VALUES (1, 'kept');");
  Start();
  // Exactly two boxes: the not-found error, then the warning that import at start-up is now off.
  ASSERT_EQ(dialogs_.calls.size(), 2u);
  EXPECT_EQ(dialogs_.calls[0].text, message(text::MsgPalmDesktopNotFound));
  EXPECT_EQ(dialogs_.calls[1].kind, DialogCall::Warn);
  EXPECT_EQ(dialogs_.calls[1].text, message(text::MsgImportAtStartupDisabled));
  EXPECT_FALSE(Form().Controls().Importatstartup1->isChecked());
  // The 'kept' account shows that nothing was imported.
  EXPECT_EQ(Rows(8), 1);
}

}  // namespace
}  // namespace quillet::app::testing
