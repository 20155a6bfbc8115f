#pragma once
// The program's one window: the eleven pages with their grids, the exchange controls, the
// transaction filter panel, the main menu and the status bar; the settings it keeps between
// runs; and what the data module asks of it.
#include <QMainWindow>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/columnlayout.h"
#include "app/dialogs.h"
#include "app/resethold.h"
#include "exchange/palmdesktop.h"
#include "store/datamodule.h"

class QAction;
class QComboBox;
class QDockWidget;
class QCheckBox;
class QFileDialog;
class QGroupBox;
class QKeyEvent;
class QLabel;
class QLineEdit;
class QListWidget;
class QMenu;
class QMenuBar;
class QPushButton;
class QStatusBar;
class QTabWidget;
class QToolButton;
class QVBoxLayout;

namespace quillet::app {

class TDBCheckBox;
class TDBDateEdit;
class TDBLookupComboBox;
class TDBMemo;
class TDBNavigator;
class TKADaoDBGrid;
class TRadioGroup;

// What the window needs from its surroundings; tests replace each part.
struct Environment {
  Dialogs* dialogs = nullptr;        // required
  std::function<bool()> shiftHeld;   // empty: the keyboard's Shift key at the moment of asking
  QString programFolder;             // empty: the folder of the running executable
};

// One user of the sync software.
struct PalmUser {
  std::uint32_t ID = 0;
  std::string Name;
  std::string Directory;
};

// Names of the twelve settings values, in the order they are read and written.
namespace setting {
inline constexpr const char* kExchangeType = "ExchangeTypeRadioGroup->ItemIndex";
inline constexpr const char* kCurrentUserID = "CurrentUserID";
inline constexpr const char* kImportPath = "ImportPathEdit->Text";
inline constexpr const char* kExportPath = "ExportPathEdit->Text";
inline constexpr const char* kShowAllTables = "Showalltables1->Checked";
inline constexpr const char* kShowHints = "Showhints1->Checked";
inline constexpr const char* kShowFilteredColumns = "Showfilteredcolumns1->Checked";
inline constexpr const char* kAllowFloating = "Allowfilterpanelfloating1->Checked";
inline constexpr const char* kConfirmations = "ImportExportconfirmations1->Checked";
inline constexpr const char* kImportAtStartup = "Importatstartup1->Checked";
inline constexpr const char* kActivePage = "MainPageControl->ActivePageIndex";
inline constexpr const char* kTransactionColumns = "TransactionsKADaoDBGrid->Columns";
}  // namespace setting

// A stored column layout is read through a buffer of this size.
inline constexpr std::size_t kColumnLayoutBufferSize = 4096;

// The system's decimal separator, short date and long time.
Formats SystemFormats();

class ChartWindow;

// The window's controls, named as the design names them, grouped by menu and page. The window
// builds them once; others see them through TMainForm::Controls() and cannot re-seat them.
struct MainFormControls {
  QMenuBar* MainMenu = nullptr;
  QMenu* File1 = nullptr;
  QAction* Exportreport1 = nullptr;
  QAction* Financeexport1 = nullptr;  // financeexport.cpp
  QAction* Language1 = nullptr;
  QAction* Undolastimportorclear1 = nullptr;  // undocommand.cpp
  QAction* Exit1 = nullptr;
  QMenu* View1 = nullptr;
  QAction* Showalltables1 = nullptr;
  QAction* Showhints1 = nullptr;
  QAction* Showfilteredcolumns1 = nullptr;
  QAction* Showfilteringpanel1 = nullptr;
  QAction* Allowfilterpanelfloating1 = nullptr;
  QAction* Restoredefaultcolumns1 = nullptr;
  QAction* ImportExportconfirmations1 = nullptr;
  QAction* Importatstartup1 = nullptr;
  QAction* Charts1 = nullptr;
  QMenu* Help1 = nullptr;
  QAction* Contents1 = nullptr;
  QAction* About1 = nullptr;

  QStatusBar* StatusBar = nullptr;
  QTabWidget* MainPageControl = nullptr;
  QWidget* ImportExportTabSheet = nullptr;
  QWidget* AccountTabSheet = nullptr;
  QMainWindow* TransactionsTabSheet = nullptr;
  QWidget* CurrenciesTabSheet = nullptr;
  QWidget* Category1TabSheet = nullptr;
  QWidget* Category2TabSheet = nullptr;
  QWidget* Category3TabSheet = nullptr;
  QWidget* Category4TabSheet = nullptr;
  QWidget* BalanceTypeTabSheet = nullptr;
  QWidget* RemindTypeTabSheet = nullptr;
  QWidget* CustomNamesTabSheet = nullptr;

  // Import/Export page.
  TRadioGroup* ExchangeTypeRadioGroup = nullptr;
  QGroupBox* SelectUserGroupBox = nullptr;
  QListWidget* SelectUserListBox = nullptr;
  QGroupBox* ImportGroupBox = nullptr;
  QLabel* ImportPathLabel = nullptr;
  QLineEdit* ImportPathEdit = nullptr;
  QToolButton* ImportPathBrowseButton = nullptr;
  QPushButton* ImportButton = nullptr;
  QPushButton* ClearAllTables = nullptr;
  QGroupBox* ExportGroupBox = nullptr;
  QLabel* ExportpathLabel = nullptr;
  QLineEdit* ExportPathEdit = nullptr;
  QToolButton* ExportPathBrowseButton = nullptr;
  QPushButton* ExportButton = nullptr;

  // Accounts page.
  TKADaoDBGrid* AccountsKADaoDBGrid = nullptr;
  QLabel* AccountNotesLabel = nullptr;
  TDBMemo* AccountNotesDBMemo = nullptr;
  TDBNavigator* AccountsDBNavigator = nullptr;

  // Transactions page.
  QDockWidget* TransactionsFilterPanel = nullptr;
  TDBCheckBox* AccToDBCheckBox = nullptr;
  TDBLookupComboBox* AccToDBLookupComboBox = nullptr;
  TDBCheckBox* AccFromDBCheckBox = nullptr;
  TDBLookupComboBox* AccFromDBLookupComboBox = nullptr;
  QLabel* DateFilterLabel = nullptr;
  TDBCheckBox* FromDateDBCheckBox = nullptr;
  TDBDateEdit* FromDateDBEdit = nullptr;
  TDBCheckBox* ToDateDBCheckBox = nullptr;
  TDBDateEdit* ToDateDBEdit = nullptr;
  QLabel* TransactionsTotalLabel = nullptr;
  QLineEdit* TransactionsTotalEdit = nullptr;
  TDBLookupComboBox* TransactionsTotalCurrencyDBLookupComboBox = nullptr;
  TDBCheckBox* Category1DBCheckBox = nullptr;
  TDBLookupComboBox* Category1DBLookupComboBox = nullptr;
  TDBCheckBox* Category2DBCheckBox = nullptr;
  TDBLookupComboBox* Category2DBLookupComboBox = nullptr;
  TDBCheckBox* Category3DBCheckBox = nullptr;
  TDBLookupComboBox* Category3DBLookupComboBox = nullptr;
  TDBCheckBox* Category4DBCheckBox = nullptr;
  TDBLookupComboBox* Category4DBLookupComboBox = nullptr;
  TDBCheckBox* CurrencyDBCheckBox = nullptr;
  TDBLookupComboBox* CurrencyDBLookupComboBox = nullptr;
  QLabel* ReceiptLabel = nullptr;
  QComboBox* ReceiptComboBox = nullptr;
  QLabel* BillableLabel = nullptr;
  QComboBox* BillableComboBox = nullptr;
  QLabel* ClearedLabel = nullptr;
  QComboBox* ClearedComboBox = nullptr;
  TKADaoDBGrid* TransactionsKADaoDBGrid = nullptr;
  TDBNavigator* TransactionsDBNavigator = nullptr;

  // Currencies page and the additional tables.
  TKADaoDBGrid* CurrenciesKADaoDBGrid = nullptr;
  TDBNavigator* CurrenciesDBNavigator = nullptr;
  TKADaoDBGrid* Category1KADaoDBGrid = nullptr;
  TKADaoDBGrid* Category2KADaoDBGrid = nullptr;
  TKADaoDBGrid* Category3KADaoDBGrid = nullptr;
  TKADaoDBGrid* Category4KADaoDBGrid = nullptr;
  TKADaoDBGrid* BalanceTypeKADaoDBGrid = nullptr;
  TKADaoDBGrid* RemindTypeKADaoDBGrid = nullptr;
  TKADaoDBGrid* CustomNamesKADaoDBGrid = nullptr;


  // Dialogs and windows made when first needed.
  QFileDialog* ReportSaveDialog = nullptr;
  ChartWindow* ChartWindow1 = nullptr;
  QFileDialog* FinanceExportDialog = nullptr;
  QCheckBox* FinanceExportOnlyFiltered = nullptr;  // on the finance export dialog
};

// What the window remembers beyond its controls, read by others through TMainForm::State().
struct MainFormState {
  QString ProgramFolder;
  QString ApplicationTitle;
  ByteStream DefaultColumnLayout;
  ByteStream StoredColumnLayout;
  bool PalmDesktopMissing = false;
  std::vector<PalmUser> PalmUsers;
  std::uint32_t CurrentUserID = 0;  // as read from the settings; 0 when not read
};

class TMainForm : public QMainWindow, public StoreUi, private MainFormControls, private MainFormState {
  Q_OBJECT

 public:
  // Builds the window as designed and runs FormCreate.
  explicit TMainForm(const Environment& environment, QWidget* parent = nullptr);
  // Runs FormDestroy first.
  ~TMainForm() override;

  // The data module's sources, bound to the grids, navigators and filter controls; unbind
  // before the data module is destroyed.
  void ConnectDataModule(TDM& dm);
  void DisconnectDataModule();

  // StoreUi
  void setCategoryCheckBoxCaption(int list, const std::string& caption) override;
  void setTransactionColumnTitle(const std::string& fieldName, const std::string& title) override;
  int yesNoIndex(int which) const override;
  void setYesNoIndex(int which, int index) override;
  void refreshFilter() override { AccToDBCheckBoxClick(); }
  void openingBegins() override;
  void openingEnded() noexcept override;

  // Window events.
  void FormCreate();
  void FormShow();
  void FormClose();
  void FormDestroy();

  void ReadSettings();
  void WriteSettings();
  // Loads the transaction grid's columns from a layout stream; raises SettingsError when
  // the stream cannot be loaded (the grid then keeps its columns).
  void LoadTransactionColumns(const ByteStream& stream);
  ByteStream SaveTransactionColumns() const;

  void SetStatusText(const QString& text);
  QString StatusText() const;
  bool HintsEnabled() const { return hintsEnabled_; }

  // The application's error display: the error's text in an error box.
  void ShowException(const std::exception& error);
  Dialogs& dialogs() const { return *dialogs_; }
  const Formats& formats() const { return formats_; }
  bool shiftHeld() const;

  // The controls and the remembered state, for the window's helpers and for tests.
  const MainFormControls& Controls() const { return *this; }
  const MainFormState& State() const { return *this; }

  // The page of each index, in page order.
  QWidget* Page(int index) const;
  static constexpr int kPageCount = 11;
  // Grids of the pages, in page order (the Import/Export page has none).
  std::vector<TKADaoDBGrid*> Grids() const;
  const exchange::PalmDesktop& PalmDesktopSoftware() const { return PalmDesktopLibraries; }

  // The help document that Contents opens (program folder + entry 3).
  QString HelpPath() const;
  // Moves a floating filter panel off the window, beside it where the screen has room.
  void PlaceFloatingPanel();
  // Makes the first size, the smallest size and the centring those of the outer window, once,
  // as soon as the frame is known.
  void FitOuterSize();
  // The undo command enabled while the open store has a previous copy; run after an import
  // and a clear (undocommand.cpp).
  void UpdateUndoCommand();
  // The next (step 1) or previous (-1) page that is shown, as Ctrl+Tab and Ctrl+Shift+Tab go.
  void StepPage(int step);

 public slots:
  // ---- View, File and Help commands (viewcommands.cpp); the Russian set (russian.cpp).
  void Showalltables1Click();
  void Showhints1Click();
  void Showfilteredcolumns1Click();
  void Showfilteringpanel1Click();
  void Allowfilterpanelfloating1Click();
  void Restoredefaultcolumns1Click();
  void ImportExportconfirmations1Click();
  void Importatstartup1Click();
  void Language1Click();
  void Exit1Click();
  void Contents1Click();
  void About1Click();
  // The View menu's Charts command (chartcommand.cpp).
  void Charts1Click();
  // File > Export for finance programs (financeexport.cpp).
  void Financeexport1Click();
  // The File menu's undo of the last import or clear (undocommand.cpp).
  void Undolastimportorclear1Click();

  // ---- The filter panel and the report (filterpanel.cpp).
  // The filter refresh, run by every filter control and by the data module.
  void AccToDBCheckBoxClick();
  void Exportreport1Click();

  // ---- The exchange page (exchangepage.cpp).
  // Switching the exchange type; run by FormCreate and by every change of the type.
  void ExchangeTypeRadioGroupClick();
  void SelectUserListBoxClick();
  void ImportPathBrowseButtonClick();
  void ExportPathBrowseButtonClick();
  // The import command; run by import at startup.
  void ImportButtonClick();
  void ClearAllTablesClick();
  void ExportButtonClick();

 signals:
  // After every filter refresh that succeeded.
  void FilterRefreshed();

 protected:
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void moveEvent(QMoveEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // Held while the store opens (openingBegins to openingEnded).
  std::optional<ResetHold> openingHold_;

  // ---- the window's own keys (windowkeys.cpp): true when the key press was one of them and
  // was handled.
  bool navigationKey(QObject* target, const QKeyEvent& key);

  // ---- construction (mainform.cpp, pages.cpp).
  void buildMenu();
  // A scroll area below parent holding a new content widget, which it returns; the area is
  // the content's grandparent (the viewport between them).
  QWidget* scrolling(QWidget* parent, const char* name);
  void buildImportExportPage();
  void buildAccountsPage();
  void buildTransactionsPage();
  void buildFilterPanel(QWidget* panel);
  void buildCurrenciesPage();
  void buildTablePages();
  // A new page of MainPageControl named `name`, stored in `sheet`, and its column layout
  // without margins.
  QVBoxLayout* newPage(QWidget*& sheet, const char* name);
  TKADaoDBGrid* newGrid(QWidget* parent, const char* name);
  TDBNavigator* newNavigator(QWidget* parent, const char* name);
  void designColumns(TKADaoDBGrid* grid, const char* table,
                     std::initializer_list<std::pair<const char*, int>> columns);
  void connectItem(QAction* item, void (TMainForm::*handler)());
  void guarded(const std::function<void()>& f);
  bool ownsWidget(const QObject* object) const;
  QAction* itemForKeys(const QKeySequence& keys) const;

  // ---- exchange page (exchangepage.cpp): the sync software's probe at construction, the
  // user list in FormCreate, the libraries released in FormDestroy, the page's signals.
  void ProbePalmDesktop();
  void FillUserList();
  void ReleasePalmDesktop();
  void wireExchangePage();
  // The selected list item that has its user, -1 when none.
  int SelectedUserRow() const;
  std::uint32_t SelectedUserID() const;
  // Each lookup box's bound value set to -1 and back, so it shows the text of the new lists.
  void RefreshLookupBoxes();

  // ---- filter panel (filterpanel.cpp): signals beyond the bound controls'.
  void wireFilterPanel();
  // The total's tooltip and the status bar say which transactions the total could not
  // convert (empty: none; a saying no longer true leaves the status bar).
  void ShowUnconverted(const QString& said);
  // What the last refresh said of them; empty when none.
  QString UnconvertedShown() const;
  // ReportSaveDialog, made when first shown, with its texts.
  void createReportSaveDialog();

  // ---- view commands (viewcommands.cpp) and charts (chartcommand.cpp): signals beyond the
  // menu items'.
  void wireViewCommands();
  void wireCharts();
  // File > Export for finance programs (financeexport.cpp): the item, and its dialog made
  // when first shown.
  void wireFinanceExport();
  void createFinanceExportDialog();
  void wireUndo();

  // Separators and panels that only lay out the controls.
  QAction* FileMenuSeparator1 = nullptr;
  QAction* ViewMenuSeparator1 = nullptr;
  QAction* ViewMenuSeparator2 = nullptr;
  QWidget* SelectUserPanel = nullptr;
  QWidget* ImportExportPanel = nullptr;

  // UserData.dll and Instaide.dll, loaded by the probe, released in FormDestroy.
  exchange::PalmDesktop PalmDesktopLibraries;
  // The report save dialog's title in the texts in effect, for a dialog made when first shown.
  QString ReportSaveDialogTitle;
  std::string filterText_;  // the expression the last refresh built
  Dialogs* dialogs_;
  std::function<bool()> shiftHeld_;
  Formats formats_;
  QLabel* statusText_ = nullptr;
  QWidget* fixedPanelTitle_ = nullptr;  // the filter panel's title while it cannot be dragged
  bool hintsEnabled_ = true;
  bool shown_ = false;
  bool fitPending_ = false;  // the first size and centring wait for the window's frame
  bool destroyed_ = false;
  TDM* dm_ = nullptr;
};

}  // namespace quillet::app
