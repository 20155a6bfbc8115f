// The pages of the main window and their layouts: what each page holds and how it shares out
// its room. Below the size that holds everything a page scrolls; nothing is drawn over anything.
#include <QComboBox>
#include <QDate>
#include <QDockWidget>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include "app/controltexts.h"
#include "app/dbcontrols.h"
#include "app/grid.h"
#include "app/mainform.h"
#include "app/navigator.h"
#include "app/radiogroup.h"

namespace quillet::app {
namespace {

// Characters a lookup list shows at least: a short name such as "Ремонт" whole; the open list
// and the item's tooltip show the whole name.
constexpr int kShortName = 7;

// A date field as wide as a full date in its format, not as the widest glyph of the font.
int dateFieldWidth(const TDBDateEdit& edit) {
  // The sample has a two-digit day and a two-digit month, so it is measured in the field's own
  // display format at its full numeric length.
  const QString sample = QDate(2000, 12, 28).toString(edit.displayFormat());
  const QMargins text = edit.textMargins();
  const int frame = edit.style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, &edit);
  // Width is the sample's advance, plus the left and right text margins, plus the frame on both
  // sides, plus 6 pixels of slack for the field's own decoration.
  return edit.fontMetrics().horizontalAdvance(sample) + text.left() + text.right() + 2 * frame + 6;
}

// The filter panel's scroll area: as large as its rows want, as small as one row, so a small
// page keeps room for the grid and scrolls the panel instead.
class FilterPanelArea : public QScrollArea {
 public:
  using QScrollArea::QScrollArea;
  // The hint is the contents' own hint plus the frame on each side, room for a horizontal bar when
  // needed, and half a line to spare. Example: contents 600×90, no frame, font height 16, window
  // wide enough: 600×(90+0+8) = 600×98.
  QSize sizeHint() const override {
    const QWidget* w = widget();
    if (!w) return QScrollArea::sizeHint();
    const QSize inner = w->sizeHint();
    // Room for the horizontal scroll bar when the rows are wider than the window. The page keeps
    // the panel's height once laid out, so the window's width at that moment decides.
    const int bar = window()->width() < w->minimumSizeHint().width() + 2 * frameWidth() + 16
                        ? horizontalScrollBar()->sizeHint().height()
                        : 0;
    // Half a line to spare: the page's dock area takes a few pixels of its own.
    const int spare = fontMetrics().height() / 2;
    return {inner.width() + 2 * frameWidth(), inner.height() + bar + spare + 2 * frameWidth()};
  }
  // The minimum is one row of the contents' font plus 12 pixels, or 24 pixels with no contents,
  // plus the horizontal bar's height, so the panel can shrink to a single scrolled row. Example:
  // font height 16 gives 80×(28+bar).
  QSize minimumSizeHint() const override {
    const QWidget* w = widget();
    const int row = w ? w->fontMetrics().height() + 12 : 24;
    return {80, row + horizontalScrollBar()->sizeHint().height()};
  }

};

}  // namespace

void TMainForm::buildImportExportPage() {
  // Below the size that holds everything the page scrolls; nothing is drawn over anything.
  QVBoxLayout* outer = newPage(ImportExportTabSheet, "ImportExportTabSheet");
  QWidget* content = scrolling(ImportExportTabSheet, "ImportExportScrollArea");
  // scrolling returns the contents widget, which setWidget has moved into the area's viewport; its
  // parent is the viewport and the viewport's parent is the scroll area, so this adds the scroll
  // area itself to the page.
  outer->addWidget(content->parentWidget()->parentWidget());
  auto* page = new QVBoxLayout(content);
  page->setContentsMargins(4, 4, 4, 4);

  ExchangeTypeRadioGroup = new TRadioGroup(content, 2);
  ExchangeTypeRadioGroup->setObjectName(QStringLiteral("ExchangeTypeRadioGroup"));
  // The designed items text holds one item per line.
  ExchangeTypeRadioGroup->SetItems(DesignedText("ExchangeTypeRadioGroup", TextRole::Items).split(u'\n'));
  // Selects the second item as the starting exchange type.
  ExchangeTypeRadioGroup->SetItemIndex(1);
  page->addWidget(ExchangeTypeRadioGroup);

  auto* below = new QHBoxLayout;
  // Stretch 1 gives this row all the height the radio group leaves over.
  page->addLayout(below, 1);

  SelectUserGroupBox = new QGroupBox(content);
  SelectUserGroupBox->setObjectName(QStringLiteral("SelectUserGroupBox"));
  auto* userBox = new QVBoxLayout(SelectUserGroupBox);
  userBox->setContentsMargins(0, 0, 0, 0);
  SelectUserPanel = new QWidget(SelectUserGroupBox);
  SelectUserPanel->setObjectName(QStringLiteral("SelectUserPanel"));
  auto* userPanel = new QVBoxLayout(SelectUserPanel);
  userPanel->setContentsMargins(8, 8, 8, 8);
  // The designed width at least; the box's title widens it further (a minimum set on the box
  // itself would override its title).
  SelectUserPanel->setMinimumWidth(221);
  SelectUserListBox = new QListWidget(SelectUserPanel);
  SelectUserListBox->setObjectName(QStringLiteral("SelectUserListBox"));
  SelectUserListBox->setSelectionMode(QAbstractItemView::SingleSelection);
  // At least three text lines tall, however the page shrinks.
  SelectUserListBox->setMinimumHeight(3 * SelectUserListBox->fontMetrics().height());
  userPanel->addWidget(SelectUserListBox);
  userBox->addWidget(SelectUserPanel);
  // The user box and the import/export panel share the row's extra width 2:3.
  below->addWidget(SelectUserGroupBox, 2);

  ImportExportPanel = new QWidget(content);
  ImportExportPanel->setObjectName(QStringLiteral("ImportExportPanel"));
  auto* panel = new QVBoxLayout(ImportExportPanel);
  panel->setContentsMargins(0, 0, 0, 0);
  below->addWidget(ImportExportPanel, 3);

  // One group box of the exchange: the path label over the path field and its browse button,
  // then the command button(s). The label wraps rather than being cut.
  auto exchangeBox = [this](const char* name, QLabel*& label, const char* labelName, QLineEdit*& edit,
                            const char* editName, QToolButton*& browse, const char* browseName, QPushButton*& button,
                            const char* buttonName, QStyle::StandardPixmap picture, QHBoxLayout*& buttons) {
    // Each box is parented to ImportExportPanel; the caller adds it to the panel's layout.
    auto* box = new QGroupBox(ImportExportPanel);
    box->setObjectName(QLatin1String(name));
    auto* grid = new QGridLayout(box);
    grid->setHorizontalSpacing(6);
    label = new QLabel(box);
    label->setObjectName(QLatin1String(labelName));
    // Wrapping lets the label take more lines instead of widening the box.
    label->setWordWrap(true);
    grid->addWidget(label, 0, 0, 1, 2);
    edit = new QLineEdit(box);
    edit->setObjectName(QLatin1String(editName));
    edit->setMinimumWidth(80);
    grid->addWidget(edit, 1, 0);
    browse = new QToolButton(box);
    browse->setObjectName(QLatin1String(browseName));
    browse->setIcon(style()->standardIcon(QStyle::SP_DirOpenIcon));
    browse->setMinimumSize(25, 25);
    grid->addWidget(browse, 1, 1);
    // Only column 0 stretches, so the path field takes the extra width and the browse button keeps
    // its size.
    grid->setColumnStretch(0, 1);
    buttons = new QHBoxLayout;
    button = new QPushButton(box);
    button->setObjectName(QLatin1String(buttonName));
    button->setIcon(style()->standardIcon(picture));
    buttons->addWidget(button);
    // The buttons row spans both columns under the path field; the caller adds its trailing
    // stretch, and any extra buttons, after the box is built.
    grid->addLayout(buttons, 2, 0, 1, 2);
    return box;
  };
  // Both are set by exchangeBox through its reference parameter and used just below to add buttons
  // and stretches.
  QHBoxLayout* importButtons = nullptr;
  QHBoxLayout* exportButtons = nullptr;
  ImportGroupBox = exchangeBox("ImportGroupBox", ImportPathLabel, "ImportPathLabel", ImportPathEdit, "ImportPathEdit",
                               ImportPathBrowseButton, "ImportPathBrowseButton", ImportButton, "ImportButton",
                               QStyle::SP_ArrowDown, importButtons);
  ClearAllTables = new QPushButton(ImportGroupBox);
  ClearAllTables->setObjectName(QStringLiteral("ClearAllTables"));
  ClearAllTables->setIcon(style()->standardIcon(QStyle::SP_TrashIcon));
  // A 6-pixel gap separates ClearAllTables from ImportButton, and the stretch after it keeps both
  // buttons at the left.
  importButtons->addSpacing(6);
  importButtons->addWidget(ClearAllTables);
  importButtons->addStretch(1);
  ExportGroupBox = exchangeBox("ExportGroupBox", ExportpathLabel, "ExportpathLabel", ExportPathEdit, "ExportPathEdit",
                               ExportPathBrowseButton, "ExportPathBrowseButton", ExportButton, "ExportButton",
                               QStyle::SP_ArrowUp, exportButtons);
  // The stretch after ExportButton keeps the button at its own width at the left.
  exportButtons->addStretch(1);
  ExportButton->setLayoutDirection(Qt::RightToLeft);  // its picture right of its caption
  panel->addWidget(ImportGroupBox);
  panel->addWidget(ExportGroupBox);
  // The trailing stretch keeps both boxes at the top of the panel when it is taller than they
  // need.
  panel->addStretch(1);
}

// Returns the contents widget, not the area; callers lay out into the contents and reach the area
// through its parents. Because the widget is resizable, the contents grow with the area and scroll
// only when the area is smaller than their minimum size.
QWidget* TMainForm::scrolling(QWidget* parent, const char* name) {
  auto* area = new QScrollArea(parent);
  area->setObjectName(QLatin1String(name));
  area->setFrameShape(QFrame::NoFrame);
  area->setWidgetResizable(true);
  auto* content = new QWidget;
  content->setObjectName(QLatin1String(name) + QStringLiteral("Contents"));
  area->setWidget(content);
  return content;
}

void TMainForm::buildAccountsPage() {
  QVBoxLayout* page = newPage(AccountTabSheet, "AccountTabSheet");
  page->setSpacing(2);

  // The grid takes all the page's spare height (stretch 1); the notes label, memo and navigator
  // keep their own heights below it.
  AccountsKADaoDBGrid = newGrid(AccountTabSheet, "AccountsKADaoDBGrid");
  designColumns(AccountsKADaoDBGrid, "Account",
                {{"FTOTAL", 68}, {"NAME", 204}, {"AMOUNT", 77}, {"CurrencyName", 56}, {"FACTIVE", 51}, {"NOTES", 150}});
  page->addWidget(AccountsKADaoDBGrid, 1);

  AccountNotesLabel = new QLabel(AccountTabSheet);
  AccountNotesLabel->setObjectName(QStringLiteral("AccountNotesLabel"));
  page->addWidget(AccountNotesLabel);
  AccountNotesDBMemo = new TDBMemo(AccountTabSheet);
  AccountNotesDBMemo->setObjectName(QStringLiteral("AccountNotesDBMemo"));
  // A fixed height keeps the memo from taking room from the grid.
  AccountNotesDBMemo->setFixedHeight(56);
  // Errors raised by the memo's field binding are shown through ShowException.
  AccountNotesDBMemo->binding().onError = [this](const std::exception& e) { ShowException(e); };
  page->addWidget(AccountNotesDBMemo);

  AccountsDBNavigator = newNavigator(AccountTabSheet, "AccountsDBNavigator");
  page->addWidget(AccountsDBNavigator);
}

void TMainForm::buildTransactionsPage() {
  // A QMainWindow with Qt::Widget is an ordinary child widget, added here as a tab so the page can
  // host a dock widget above its grid; the tab's title starts empty.
  TransactionsTabSheet = new QMainWindow(MainPageControl, Qt::Widget);
  TransactionsTabSheet->setObjectName(QStringLiteral("TransactionsTabSheet"));
  MainPageControl->addTab(TransactionsTabSheet, QString());

  auto* body = new QWidget(TransactionsTabSheet);
  body->setObjectName(QStringLiteral("TransactionsBody"));
  auto* layout = new QVBoxLayout(body);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(2);
  TransactionsKADaoDBGrid = newGrid(body, "TransactionsKADaoDBGrid");
  designColumns(TransactionsKADaoDBGrid, "Transaction",
                {{"FADD", 50},          {"DATE", 48},          {"AccountToName", 100}, {"AccountFromName", 100},
                 {"AMOUNT", -1},        {"CurrencyName", 50},  {"NOTES", 100},         {"Category1Name", 100},
                 {"Category2Name", 100}, {"Category3Name", 100}, {"Category4Name", 100}, {"FRECEIPT", 50},
                 {"FBILLABLE", 50},     {"FCLEARED", -1},      {"FMIRROR", -1},        {"BalanceTypeName", 50},
                 {"FREMIND", -1},       {"RemindTypeName", 50}, {"FOWNCURRENCY", -1},   {"CURRENCY_RATE", -1}});
  // The grid gets the body's spare height; the navigator stays at its own height below it.
  layout->addWidget(TransactionsKADaoDBGrid, 1);
  TransactionsDBNavigator = newNavigator(body, "TransactionsDBNavigator");
  layout->addWidget(TransactionsDBNavigator);
  TransactionsTabSheet->setCentralWidget(body);

  TransactionsFilterPanel = new QDockWidget(TransactionsTabSheet);
  TransactionsFilterPanel->setObjectName(QStringLiteral("TransactionsFilterPanel"));
  // Nothing takes the panel back by dragging: only the View command and closing the window do.
  TransactionsFilterPanel->setAllowedAreas(Qt::NoDockWidgetArea);
  fixedPanelTitle_ = new QWidget(TransactionsFilterPanel);
  fixedPanelTitle_->setObjectName(QStringLiteral("TransactionsFilterPanelFixedTitle"));
  // The title widget is created with zero height.
  fixedPanelTitle_->setFixedHeight(0);
  // The panel keeps its rows whole: when the page is too small for them it scrolls.
  auto* area = new FilterPanelArea(TransactionsFilterPanel);
  area->setObjectName(QStringLiteral("TransactionsFilterPanelScrollArea"));
  area->setFrameShape(QFrame::NoFrame);
  area->setWidgetResizable(true);
  auto* contents = new QWidget;
  contents->setObjectName(QStringLiteral("TransactionsFilterPanelContents"));
  // The filter rows are built into the contents before the contents go into the scroll area.
  buildFilterPanel(contents);
  area->setWidget(contents);
  TransactionsFilterPanel->setWidget(area);
  // The filter panel sits in the page's top dock area, above the grid and navigator.
  TransactionsTabSheet->addDockWidget(Qt::TopDockWidgetArea, TransactionsFilterPanel);
}

void TMainForm::buildFilterPanel(QWidget* panel) {
  // Each binding below gets its own copy of this handler.
  auto onError = [this](const std::exception& e) { ShowException(e); };
  // The builder lambdas capture by reference, which is only valid while this method runs; the
  // connected lambdas capture only this. Every user change in a filter control reruns
  // AccToDBCheckBoxClick through guarded.
  auto check = [&](TDBCheckBox*& box, const char* name) {
    box = new TDBCheckBox(panel);
    box->setObjectName(QLatin1String(name));
    box->binding().onError = onError;
    connect(box, &TDBCheckBox::userChanged, this, [this] { guarded([this] { AccToDBCheckBoxClick(); }); });
  };
  auto lookup = [&](TDBLookupComboBox*& box, const char* name, int rows) {
    box = new TDBLookupComboBox(panel);
    box->setObjectName(QLatin1String(name));
    box->SetDropDownRows(rows);
    // A minimum contents length of 1 lets a list shrink to one character; the six account and
    // category lists are raised to kShortName further down, while the currency and total lists
    // stay at 1.
    box->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    box->setMinimumContentsLength(1);
    box->binding().onError = onError;
    connect(box, &TDBLookupComboBox::userChanged, this, [this] { guarded([this] { AccToDBCheckBoxClick(); }); });
  };
  auto label = [&](QLabel*& l, const char* name) {
    l = new QLabel(panel);
    l->setObjectName(QLatin1String(name));
  };
  auto dateEdit = [&](TDBDateEdit*& e, const char* name) {
    e = new TDBDateEdit(panel);
    e->setObjectName(QLatin1String(name));
    e->binding().onError = onError;
    // Date fields react on userLeft rather than on each change signal the other controls use.
    connect(e, &TDBDateEdit::userLeft, this, [this] { guarded([this] { AccToDBCheckBoxClick(); }); });
  };
  auto yesNo = [&](QComboBox*& box, const char* name) {
    box = new QComboBox(panel);
    box->setObjectName(QLatin1String(name));
    box->setEditable(false);  // a pick-only list
    // The designed items text holds one choice per line; index 0 is selected first.
    box->addItems(DesignedText(name, TextRole::Items).split(u'\n'));
    box->setCurrentIndex(0);
    // QComboBox::activated is emitted only when the user picks an item, even the same one again,
    // so setting the index in code does not rerun the filter.
    connect(box, &QComboBox::activated, this, [this] { guarded([this] { AccToDBCheckBoxClick(); }); });
  };

  check(AccToDBCheckBox, "AccToDBCheckBox");
  lookup(AccToDBLookupComboBox, "AccToDBLookupComboBox", 20);
  check(AccFromDBCheckBox, "AccFromDBCheckBox");
  lookup(AccFromDBLookupComboBox, "AccFromDBLookupComboBox", 20);
  label(DateFilterLabel, "DateFilterLabel");
  check(FromDateDBCheckBox, "FromDateDBCheckBox");
  dateEdit(FromDateDBEdit, "FromDateDBEdit");
  check(ToDateDBCheckBox, "ToDateDBCheckBox");
  dateEdit(ToDateDBEdit, "ToDateDBEdit");
  check(Category1DBCheckBox, "Category1DBCheckBox");
  lookup(Category1DBLookupComboBox, "Category1DBLookupComboBox", 20);
  check(Category2DBCheckBox, "Category2DBCheckBox");
  lookup(Category2DBLookupComboBox, "Category2DBLookupComboBox", 20);
  check(Category3DBCheckBox, "Category3DBCheckBox");
  lookup(Category3DBLookupComboBox, "Category3DBLookupComboBox", 20);
  check(Category4DBCheckBox, "Category4DBCheckBox");
  lookup(Category4DBLookupComboBox, "Category4DBLookupComboBox", 20);
  check(CurrencyDBCheckBox, "CurrencyDBCheckBox");
  lookup(CurrencyDBLookupComboBox, "CurrencyDBLookupComboBox", 7);
  label(ReceiptLabel, "ReceiptLabel");
  yesNo(ReceiptComboBox, "ReceiptComboBox");
  label(BillableLabel, "BillableLabel");
  yesNo(BillableComboBox, "BillableComboBox");
  label(ClearedLabel, "ClearedLabel");
  yesNo(ClearedComboBox, "ClearedComboBox");
  label(TransactionsTotalLabel, "TransactionsTotalLabel");
  TransactionsTotalEdit = new QLineEdit(panel);
  TransactionsTotalEdit->setObjectName(QStringLiteral("TransactionsTotalEdit"));
  // The total is shown only, never typed.
  TransactionsTotalEdit->setReadOnly(true);
  lookup(TransactionsTotalCurrencyDBLookupComboBox, "TransactionsTotalCurrencyDBLookupComboBox", 7);

  // Each date field's minimum width follows its own format and font through dateFieldWidth.
  for (TDBDateEdit* e : {FromDateDBEdit, ToDateDBEdit}) e->setMinimumWidth(dateFieldWidth(*e));

  // The window's font; the total in bold.
  QFont bold = panel->font();
  bold.setBold(true);
  TransactionsTotalLabel->setFont(bold);
  TransactionsTotalEdit->setFont(bold);
  TransactionsTotalCurrencyDBLookupComboBox->setFont(bold);
  // Lookup lists wide enough for a short name ("Ремонт") beside their drop-down button.
  for (QComboBox* box : {static_cast<QComboBox*>(AccToDBLookupComboBox), static_cast<QComboBox*>(AccFromDBLookupComboBox),
                         static_cast<QComboBox*>(Category1DBLookupComboBox), static_cast<QComboBox*>(Category2DBLookupComboBox),
                         static_cast<QComboBox*>(Category3DBLookupComboBox), static_cast<QComboBox*>(Category4DBLookupComboBox)})
    box->setMinimumContentsLength(kShortName);

  // Three column groups: accounts, dates and total in five rows | four categories | currency
  // and the three yes/no lists.
  auto* grid = new QGridLayout(panel);
  grid->setContentsMargins(0, 3, 0, 3);
  grid->setHorizontalSpacing(3);
  grid->setVerticalSpacing(3);
  auto* accounts = new QGridLayout;
  accounts->setContentsMargins(0, 0, 0, 0);
  accounts->setHorizontalSpacing(2);
  accounts->addWidget(AccToDBCheckBox, 0, 0);
  accounts->addWidget(AccToDBLookupComboBox, 0, 1);
  accounts->addWidget(AccFromDBCheckBox, 1, 0);
  accounts->addWidget(AccFromDBLookupComboBox, 1, 1);
  // Only the list column stretches, so the check boxes keep their width.
  accounts->setColumnStretch(1, 1);
  grid->addLayout(accounts, 0, 0, 2, 1);
  // The two dates one above the other: side by side they alone are wider than the first group
  // may be in the designed window.
  auto* dates = new QGridLayout;
  dates->setContentsMargins(0, 0, 0, 0);
  dates->setHorizontalSpacing(2);
  dates->setVerticalSpacing(3);
  dates->addWidget(DateFilterLabel, 0, 0);
  dates->addWidget(FromDateDBCheckBox, 0, 1);
  dates->addWidget(FromDateDBEdit, 0, 2);
  dates->addWidget(ToDateDBCheckBox, 1, 1);
  dates->addWidget(ToDateDBEdit, 1, 2);
  // Only the date-field column stretches; the label and check boxes keep their widths.
  dates->setColumnStretch(2, 1);
  grid->addLayout(dates, 2, 0, 2, 1);
  auto* total = new QHBoxLayout;
  total->setSpacing(2);
  total->addWidget(TransactionsTotalLabel);
  // The total field takes the row's spare width between its label and currency list.
  total->addWidget(TransactionsTotalEdit, 1);
  total->addWidget(TransactionsTotalCurrencyDBLookupComboBox);
  grid->addLayout(total, 4, 0);

  TDBCheckBox* categoryChecks[4] = {Category1DBCheckBox, Category2DBCheckBox, Category3DBCheckBox, Category4DBCheckBox};
  TDBLookupComboBox* categoryLists[4] = {Category1DBLookupComboBox, Category2DBLookupComboBox,
                                         Category3DBLookupComboBox, Category4DBLookupComboBox};
  for (int i = 0; i < 4; ++i) {
    grid->addWidget(categoryChecks[i], i, 1);
    grid->addWidget(categoryLists[i], i, 2);
  }
  grid->addWidget(CurrencyDBCheckBox, 0, 3);
  grid->addWidget(CurrencyDBLookupComboBox, 0, 4);
  grid->addWidget(ReceiptLabel, 1, 3);
  grid->addWidget(ReceiptComboBox, 1, 4);
  grid->addWidget(BillableLabel, 2, 3);
  grid->addWidget(BillableComboBox, 2, 4);
  grid->addWidget(ClearedLabel, 3, 3);
  grid->addWidget(ClearedComboBox, 3, 4);
  // The designed widths share out the room: the first group, the category lists, the lists of
  // the third group.
  grid->setColumnStretch(0, 238);
  grid->setColumnStretch(2, 129);
  grid->setColumnStretch(4, 49);

  // Labels are left out, so Tab moves only through the controls, down each group and then across
  // to the next.
  QWidget* order[] = {AccToDBCheckBox,          AccToDBLookupComboBox,
                      AccFromDBCheckBox,        AccFromDBLookupComboBox,
                      FromDateDBCheckBox,       FromDateDBEdit,
                      ToDateDBCheckBox,         ToDateDBEdit,
                      Category1DBCheckBox,      Category1DBLookupComboBox,
                      Category2DBCheckBox,      Category2DBLookupComboBox,
                      Category3DBCheckBox,      Category3DBLookupComboBox,
                      Category4DBCheckBox,      Category4DBLookupComboBox,
                      CurrencyDBCheckBox,       CurrencyDBLookupComboBox,
                      ReceiptComboBox,          BillableComboBox,
                      ClearedComboBox,          TransactionsTotalEdit,
                      TransactionsTotalCurrencyDBLookupComboBox};
  // Chains each control to the next: 23 widgets give 22 setTabOrder calls, from AccToDBCheckBox to
  // the total's currency list.
  for (std::size_t i = 1; i < std::size(order); ++i) QWidget::setTabOrder(order[i - 1], order[i]);
}

void TMainForm::buildCurrenciesPage() {
  QVBoxLayout* page = newPage(CurrenciesTabSheet, "CurrenciesTabSheet");
  page->setSpacing(2);
  CurrenciesKADaoDBGrid = newGrid(CurrenciesTabSheet, "CurrenciesKADaoDBGrid");
  // The grid takes all the page's height above its navigator.
  designColumns(CurrenciesKADaoDBGrid, "Currency", {{"NAME", 150}, {"RATE", 80}});
  page->addWidget(CurrenciesKADaoDBGrid, 1);
  CurrenciesDBNavigator = newNavigator(CurrenciesTabSheet, "CurrenciesDBNavigator");
  page->addWidget(CurrenciesDBNavigator);
}

void TMainForm::buildTablePages() {
  // The page and grid entries point at the form's own members, so the loop below fills them in.
  struct PageDef {
    QWidget** page;
    const char* pageName;
    TKADaoDBGrid** grid;
    const char* gridName;
  };
  const PageDef pages[] = {
      {&Category1TabSheet, "Category1TabSheet", &Category1KADaoDBGrid, "Category1KADaoDBGrid"},
      {&Category2TabSheet, "Category2TabSheet", &Category2KADaoDBGrid, "Category2KADaoDBGrid"},
      {&Category3TabSheet, "Category3TabSheet", &Category3KADaoDBGrid, "Category3KADaoDBGrid"},
      {&Category4TabSheet, "Category4TabSheet", &Category4KADaoDBGrid, "Category4KADaoDBGrid"},
      {&BalanceTypeTabSheet, "BalanceTypeTabSheet", &BalanceTypeKADaoDBGrid, "BalanceTypeKADaoDBGrid"},
      {&RemindTypeTabSheet, "RemindTypeTabSheet", &RemindTypeKADaoDBGrid, "RemindTypeKADaoDBGrid"},
      {&CustomNamesTabSheet, "CustomNamesTabSheet", &CustomNamesKADaoDBGrid, "CustomNamesKADaoDBGrid"},
  };
  for (const PageDef& d : pages) {
    QVBoxLayout* layout = newPage(*d.page, d.pageName);
    *d.grid = newGrid(*d.page, d.gridName);
    // Each of these pages holds only its grid, with no navigator.
    layout->addWidget(*d.grid);
  }
  // Columns are designed after the loop because the grid members exist only once it has run.
  designColumns(Category1KADaoDBGrid, "Category1", {{"NAME", 300}});
  designColumns(Category2KADaoDBGrid, "Category2", {{"NAME", 300}});
  designColumns(Category3KADaoDBGrid, "Category3", {{"NAME", 300}});
  designColumns(Category4KADaoDBGrid, "Category4", {{"NAME", 300}});
  designColumns(BalanceTypeKADaoDBGrid, "BalanceType", {{"ID", -1}, {"NAME", 300}});
  designColumns(RemindTypeKADaoDBGrid, "RemindType", {{"ID", -1}, {"NAME", 300}});
  // CustomNamesKADaoDBGrid has no designed columns: it shows its table's fields once bound.
}

}  // namespace quillet::app
