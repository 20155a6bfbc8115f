// The View, File and Help commands: each toggle with its two messages, the filter panel's
// place, the designed columns, the help document and the About box.
#include <gtest/gtest.h>

#include <QAction>
#include <QDockWidget>
#include <QComboBox>
#include <QCoreApplication>
#include <QFile>
#include <QHeaderView>
#include <QLineEdit>
#include <QHelpEvent>
#include <QPushButton>
#include <QScreen>
#include <QTabBar>
#include <QTabWidget>
#include <QToolButton>
#include <QTest>
#include <QToolTip>
#include <functional>

#include "app/columnlayout.h"
#include "app/controltexts.h"
#include "app/dbcontrols.h"
#include "app/grid.h"
#include "app/navigator.h"
#include "app_fixture.h"
#include "tests/support/handheld_fixture.h"

namespace quillet::app::testing {
namespace {

// Adds nothing to AppTest: each test below relies on its Start, Form, Msg, home_ and the recorded
// dialogs_.
class ViewCommandsTest : public AppTest {};

// The toggles are checked in the state Start leaves them in, and each is triggered twice, so the
// next row begins from its own start-up state. For example, Showhints1 starts checked: the first
// trigger must uncheck it and show MsgHintsDisabled, the second must check it again and show
// MsgHintsEnabled.
TEST_F(ViewCommandsTest, EachToggleTwiceReturnsToItsStateWithTheFinalStatesMessage) {
  Start();
  TMainForm& f = Form();
  struct Toggle {
    QAction* item;
    int on;   // message when the option is now on
    int off;  // and when it is now off
    std::function<bool()> effect;  // the option's effect, which must follow the check
  };
  // For Showalltables1, Showhints1, Showfilteringpanel1 and Allowfilterpanelfloating1 the probe
  // reads the window itself. For Showfilteredcolumns1, ImportExportconfirmations1 and
  // Importatstartup1 it only reads the check, so for those rows only the check and the message are
  // tested.
  const Toggle toggles[] = {
      {f.Controls().Showalltables1, text::MsgAllTablesVisible, text::MsgMainTablesVisible,
       [&] { return f.Controls().MainPageControl->isTabVisible(4) && f.Controls().MainPageControl->isTabVisible(10); }},
      {f.Controls().Showhints1, text::MsgHintsEnabled, text::MsgHintsDisabled, [&] { return f.HintsEnabled(); }},
      {f.Controls().Showfilteredcolumns1, text::MsgFilteredColumnsVisible, text::MsgFilteredColumnsHidden,
       [&] { return f.Controls().Showfilteredcolumns1->isChecked(); }},
      {f.Controls().Showfilteringpanel1, text::MsgFilterPanelVisible, text::MsgFilterPanelHidden,
       [&] { return !f.Controls().TransactionsFilterPanel->isHidden(); }},
      {f.Controls().Allowfilterpanelfloating1, text::MsgFloatingEnabled, text::MsgFloatingDisabled,
       [&] { return (f.Controls().TransactionsFilterPanel->features() & QDockWidget::DockWidgetFloatable) != 0; }},
      {f.Controls().ImportExportconfirmations1, text::MsgConfirmationsEnabled, text::MsgConfirmationsDisabled,
       [&] { return f.Controls().ImportExportconfirmations1->isChecked(); }},
      {f.Controls().Importatstartup1, text::MsgImportAtStartupEnabled, text::MsgImportAtStartupDisabled,
       [&] { return f.Controls().Importatstartup1->isChecked(); }},
  };
  for (const Toggle& t : toggles) {
    SCOPED_TRACE(t.item->objectName().toStdString());
    const bool first = t.item->isChecked();
    // An ASSERT, so a probe that disagrees with the check before any trigger stops the test
    // instead of inverting every later expectation.
    ASSERT_EQ(t.effect(), first);
    t.item->trigger();
    EXPECT_EQ(t.item->isChecked(), !first);
    EXPECT_EQ(t.effect(), !first);
    // The message names the state the option is now in: if it started on (first is true), the
    // expected text is the off message.
    EXPECT_EQ(f.StatusText(), Msg(first ? t.off : t.on));
    t.item->trigger();
    EXPECT_EQ(t.item->isChecked(), first);
    EXPECT_EQ(t.effect(), first);
    EXPECT_EQ(f.StatusText(), Msg(first ? t.on : t.off));
    // If both ids gave the same text, the two status checks above would pass whichever message the
    // handler chose.
    EXPECT_NE(Msg(t.on), Msg(t.off));
  }
  // None of the toggles may ask anything or report through a dialog.
  EXPECT_TRUE(dialogs_.calls.empty());
}

// Showalltables1 starts unchecked, and each pass clicks it on and then off again. With an
// additional page in front, hiding it leaves a hidden current tab, so the window must bring
// forward a visible page whose index is below 4.
TEST_F(ViewCommandsTest, HidingTheAdditionalTablesWhileOneIsInFrontBringsATabbedPageForward) {
  Start();
  TMainForm& f = Form();
  for (QWidget* page : {f.Controls().Category1TabSheet, f.Controls().BalanceTypeTabSheet, f.Controls().CustomNamesTabSheet}) {
    SCOPED_TRACE(page->objectName().toStdString());
    f.Showalltables1Click();
    ASSERT_TRUE(f.Controls().Showalltables1->isChecked());
    f.Controls().MainPageControl->setCurrentWidget(page);
    f.Showalltables1Click();
    EXPECT_FALSE(f.Controls().MainPageControl->isTabVisible(f.Controls().MainPageControl->indexOf(page)));
    const int front = f.Controls().MainPageControl->currentIndex();
    EXPECT_GE(front, 0);
    EXPECT_LT(front, 4);
    EXPECT_TRUE(f.Controls().MainPageControl->isTabVisible(front));
  }
  // A main page in front stays there.
  f.Controls().MainPageControl->setCurrentWidget(f.Controls().AccountTabSheet);
  // On and then off again with a main page in front: the current page must not change when nothing
  // in front is hidden.
  f.Showalltables1Click();
  f.Showalltables1Click();
  EXPECT_EQ(f.Controls().MainPageControl->currentWidget(), f.Controls().AccountTabSheet);
}

// Counts the hint questions that reach a control.
class HintCounter : public QObject {
 public:
  // Number of ToolTip events that reached the watched control's filters.
  int asked = 0;
  // Returns false so the event still goes on to the control: the counter only observes and does
  // not change what the control shows.
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::ToolTip) ++asked;
    return false;
  }
};

// A real ToolTip event is sent to each control. The counter sits on the control itself, so a count
// that stays at 1 after hints are switched off shows the event was stopped before reaching the
// control's own filters.
TEST_F(ViewCommandsTest, EveryControlsHintFollowsTheSwitch) {
  Start();
  TMainForm& f = Form();
  QWidget* controls[] = {f.Controls().ImportButton, f.Controls().ImportPathEdit, f.Controls().ReceiptComboBox, f.Controls().AccToDBCheckBox,
                         f.Controls().TransactionsFilterPanel};
  for (QWidget* w : controls) {
    SCOPED_TRACE(w->objectName().toStdString());
    // A control without a hint would prove nothing, whichever way the switch stood.
    ASSERT_FALSE(w->toolTip().isEmpty());
    HintCounter counter;
    w->installEventFilter(&counter);
    // With hints on the control is asked for its hint; with hints off the window swallows the question.
    ASSERT_TRUE(f.HintsEnabled());
    // A point 2 px inside the control, given in both local and global coordinates, as a hovering
    // mouse would supply them.
    QHelpEvent ask(QEvent::ToolTip, QPoint(2, 2), w->mapToGlobal(QPoint(2, 2)));
    QApplication::sendEvent(w, &ask);
    EXPECT_EQ(counter.asked, 1);
    f.Controls().Showhints1->trigger();
    ASSERT_FALSE(f.HintsEnabled());
    QHelpEvent again(QEvent::ToolTip, QPoint(2, 2), w->mapToGlobal(QPoint(2, 2)));
    QApplication::sendEvent(w, &again);
    EXPECT_EQ(counter.asked, 1);
    // Hints are switched back on so the next control starts in the state the ASSERT above
    // requires.
    f.Controls().Showhints1->trigger();
    // Removed at the end of each pass, so every control only ever carries the counter created for
    // it.
    w->removeEventFilter(&counter);
  }
}

// Floating starts off, so one click allows it before the panel is floated. The keys go to the grid
// inside the page, so the shortcut must reach the window's action from there.
TEST_F(ViewCommandsTest, AltPTwiceWithThePanelFloatingHidesItThenDocksItAtTheTop) {
  Start();
  TMainForm& f = Form();
  f.Controls().MainPageControl->setCurrentWidget(f.Controls().TransactionsTabSheet);
  f.Allowfilterpanelfloating1Click();
  f.Controls().TransactionsFilterPanel->setFloating(true);
  ASSERT_TRUE(f.Controls().TransactionsFilterPanel->isFloating());

  QTest::keyClick(f.Controls().TransactionsKADaoDBGrid, Qt::Key_P, Qt::AltModifier);
  EXPECT_TRUE(f.Controls().TransactionsFilterPanel->isHidden());
  // Hiding a floating panel also puts it back into its page, so the second Alt+P can show it
  // docked rather than floating.
  EXPECT_FALSE(f.Controls().TransactionsFilterPanel->isFloating()) << "back in the page, hidden";
  EXPECT_FALSE(f.Controls().Showfilteringpanel1->isChecked());
  EXPECT_EQ(f.StatusText(), Msg(text::MsgFilterPanelHidden));

  QTest::keyClick(f.Controls().TransactionsKADaoDBGrid, Qt::Key_P, Qt::AltModifier);
  EXPECT_FALSE(f.Controls().TransactionsFilterPanel->isHidden());
  EXPECT_FALSE(f.Controls().TransactionsFilterPanel->isFloating());
  // Docked again in the Transactions page's own main window, in its top area.
  EXPECT_EQ(f.Controls().TransactionsFilterPanel->parentWidget(), f.Controls().TransactionsTabSheet);
  EXPECT_EQ(f.Controls().TransactionsTabSheet->dockWidgetArea(f.Controls().TransactionsFilterPanel), Qt::TopDockWidgetArea);
  EXPECT_TRUE(f.Controls().Showfilteringpanel1->isChecked());
  EXPECT_EQ(f.StatusText(), Msg(text::MsgFilterPanelVisible));
}

// The panel is hidden directly, so the check and the panel disagree. Triggering flips the check
// off, but the handler decides from the panel: it shows the panel and leaves the check on.
TEST_F(ViewCommandsTest, ThePanelToggleFollowsThePanelNotTheCheck) {
  Start();
  TMainForm& f = Form();
  f.Controls().TransactionsFilterPanel->hide();  // hidden some other way, the check still on
  ASSERT_TRUE(f.Controls().Showfilteringpanel1->isChecked());
  f.Controls().Showfilteringpanel1->trigger();
  EXPECT_FALSE(f.Controls().TransactionsFilterPanel->isHidden());
  EXPECT_TRUE(f.Controls().Showfilteringpanel1->isChecked());
  EXPECT_EQ(f.StatusText(), Msg(text::MsgFilterPanelVisible));
}

// Drags the panel by a point near its top edge, as a user would take hold of it.
void DragPanel(QDockWidget* panel) {
  // 3 px below the panel's top edge, in the middle of its width, where a title bar would be if it
  // had any height.
  const QPoint grip(panel->width() / 2, 3);
  QTest::mousePress(panel, Qt::LeftButton, Qt::NoModifier, grip);
  // Ten moves of 20 px each with the left button held carry the point 200 px down. The release
  // below is at the same spot as the last move.
  for (int step = 1; step <= 10; ++step) {
    QMouseEvent move(QEvent::MouseMove, QPointF(grip + QPoint(0, 20 * step)),
                     QPointF(panel->mapToGlobal(grip + QPoint(0, 20 * step))), Qt::NoButton, Qt::LeftButton,
                     Qt::NoModifier);
    QApplication::sendEvent(panel, &move);
  }
  QTest::mouseRelease(panel, Qt::LeftButton, Qt::NoModifier, grip + QPoint(0, 200));
}

// With floating off, the panel loses both the floatable and the movable feature, and its title bar
// is replaced by a zero-height widget. The same drag is tried before and after floating is
// switched on.
TEST_F(ViewCommandsTest, WithFloatingOffThePanelCannotBeDraggedOut) {
  Start();
  TMainForm& f = Form();
  f.Controls().MainPageControl->setCurrentWidget(f.Controls().TransactionsTabSheet);
  // Shown, so the mouse events go to a visible window with real geometry.
  f.show();
  ASSERT_FALSE(f.Controls().Allowfilterpanelfloating1->isChecked());
  QDockWidget* panel = f.Controls().TransactionsFilterPanel;
  EXPECT_EQ(panel->features() & (QDockWidget::DockWidgetFloatable | QDockWidget::DockWidgetMovable),
            QDockWidget::NoDockWidgetFeatures);
  ASSERT_NE(panel->titleBarWidget(), nullptr);
  EXPECT_EQ(panel->titleBarWidget()->height(), 0) << "nothing to take hold of";
  DragPanel(panel);
  EXPECT_FALSE(panel->isFloating());
  EXPECT_EQ(f.Controls().TransactionsTabSheet->dockWidgetArea(panel), Qt::TopDockWidgetArea);

  // Switched on, the panel has its title bar, and the same drag takes it out.
  f.Allowfilterpanelfloating1Click();
  // Null means the dock widget draws its standard title bar again.
  EXPECT_EQ(panel->titleBarWidget(), nullptr);
  EXPECT_TRUE(panel->features() & QDockWidget::DockWidgetFloatable);
  EXPECT_TRUE(panel->features() & QDockWidget::DockWidgetMovable);
  // Lets the panel lay out its restored title bar before the drag looks for it.
  QApplication::processEvents();
  DragPanel(panel);
  EXPECT_TRUE(panel->isFloating()) << "the same drag takes it out now";
}

// The designed layout is read from the grid just after start-up, then changed in five ways: two
// moves, a width, a hidden column and a title. All five must be undone by the one command.
TEST_F(ViewCommandsTest, RestoreDefaultColumnsUndoesMovesWidthsHidingAndTitles) {
  Start();
  TMainForm& f = Form();
  TKADaoDBGrid* grid = f.Controls().TransactionsKADaoDBGrid;
  const ColumnLayout designed = grid->Columns();
  // The stored default decodes to exactly the layout the grid was built with.
  ASSERT_EQ(designed, *DecodeColumnLayout(f.State().DefaultColumnLayout));

  QHeaderView* titles = grid->horizontalHeader();
  titles->moveSection(0, 7);
  titles->moveSection(12, 2);
  // ColumnIndex is passed through logicalIndex as a visual position to find the header section for
  // NOTES; 311 px is simply a width the design does not use.
  titles->resizeSection(titles->logicalIndex(grid->ColumnIndex("NOTES")), 311);
  titles->hideSection(titles->logicalIndex(grid->ColumnIndex("AMOUNT")));
  grid->SetColumnTitle("Category2Name", "Projects");
  // Checks that the changes show up in Columns(), so an equal layout after the restore really
  // comes from the command.
  ASSERT_NE(grid->Columns(), designed);

  f.Controls().Restoredefaultcolumns1->trigger();
  EXPECT_EQ(grid->Columns(), designed);
  for (int i = 0; i < grid->ColumnCount(); ++i) {
    EXPECT_EQ(titles->visualIndex(titles->logicalIndex(i)), i);
    EXPECT_FALSE(titles->isSectionHidden(titles->logicalIndex(i)));
    // Each section's width must equal the designed width of the column at that position.
    EXPECT_EQ(titles->sectionSize(titles->logicalIndex(i)), designed[static_cast<std::size_t>(i)].width);
  }
  EXPECT_EQ(f.StatusText(), Msg(text::MsgDefaultColumnsRestored));
  EXPECT_TRUE(dialogs_.calls.empty());
}

// F1 pressed in an edit field triggers Contents1 from anywhere in the window. The opener gets the
// program folder plus the help file of the message set in force, the same path HelpPath returns.
TEST_F(ViewCommandsTest, ContentsOpensTheHelpDocumentOfTheTextsInEffect) {
  Start();
  TMainForm& f = Form();
  const std::string folder = home_->file("program");
  struct Case {
    bool russian;
    const char* file;
  };
  for (const Case c : {Case{true, "/RusQuilletDesktop.doc"}, Case{false, "/QuilletDesktop.htm"}}) {
    SCOPED_TRACE(c.file);
    if (c.russian)
      text::applyRussianMessages();
    else
      text::applyEnglishMessages();
    dialogs_.calls.clear();
    dialogs_.openDocumentResult = false;  // no application for it: the program says nothing
    QTest::keyClick(f.Controls().ImportPathEdit, Qt::Key_F1);
    ASSERT_EQ(dialogs_.calls.size(), 1u);
    EXPECT_EQ(dialogs_.calls[0].kind, DialogCall::OpenDocument);
    EXPECT_EQ(dialogs_.calls[0].text, folder + c.file);
    EXPECT_EQ(f.HelpPath().toStdString(), folder + c.file);
  }
}

// HelpPath looks beside the program first, then in share/quillet-desktop, and falls back to the
// path beside the program. A one-byte file is enough, since only whether the file exists decides.
TEST_F(ViewCommandsTest, AnInstalledProgramFindsItsHelpInItsDataFolder) {
  Start();
  TMainForm& f = Form();
  // The installed layout: the program in bin/, the documents in share/quillet-desktop/ beside it.
  const std::string bin = home_->file("program");
  const std::string share = home_->makeDir("share/quillet-desktop");
  text::applyEnglishMessages();
  // Found in neither place: the path beside the program, which the desktop then cannot open.
  EXPECT_EQ(f.HelpPath().toStdString(), bin + "/QuilletDesktop.htm");
  fixture::writeFileBytes(share + "/QuilletDesktop.htm", {'<'});
  EXPECT_EQ(f.HelpPath().toStdString(), share + "/QuilletDesktop.htm");
  // Only the English document was written to share, so the Russian set falls back to the path
  // beside the program.
  text::applyRussianMessages();  // the other document is not there
  EXPECT_EQ(f.HelpPath().toStdString(), bin + "/RusQuilletDesktop.doc");
  text::applyEnglishMessages();
  // The copy beside the program (the build tree) comes first.
  fixture::writeFileBytes(bin + "/QuilletDesktop.htm", {'<'});
  EXPECT_EQ(f.HelpPath().toStdString(), bin + "/QuilletDesktop.htm");
  dialogs_.calls.clear();
  // The menu command opens whatever HelpPath chose, here the copy beside the program.
  f.Contents1Click();
  ASSERT_EQ(dialogs_.calls.size(), 1u);
  EXPECT_EQ(dialogs_.calls[0].text, bin + "/QuilletDesktop.htm");
}

// Alt+A is pressed with the focus in an edit field and must reach the About command, not the menu
// bar.
TEST_F(ViewCommandsTest, AboutShowsEntryFourUnderItsCaption) {
  Start();
  TMainForm& f = Form();
  QTest::keyClick(f.Controls().ImportPathEdit, Qt::Key_A, Qt::AltModifier);  // not the menu bar's access key
  ASSERT_EQ(dialogs_.calls.size(), 1u);
  const DialogCall& box = dialogs_.calls[0];
  EXPECT_EQ(box.kind, DialogCall::Inform) << "the information icon";
  EXPECT_EQ(box.caption, text::message(text::MsgAboutCaption));
  EXPECT_EQ(QString::fromStdString(box.caption), QString::fromUtf8("О программе - Quillet Десктоп"));
  EXPECT_EQ(box.text, text::message(text::MsgAbout));
  // The title, an empty line, then the maker's lines.
  EXPECT_EQ(box.text.rfind(text::message(text::MsgTitle) + "\n\n", 0), 0u);
  EXPECT_NE(box.text.find("KorvellInc"), std::string::npos);
}

// The window is set to its smallest size, then the floating panel is put over it. The window must
// move the panel off itself within two seconds, keep it floating and keep it wholly on the
// screen's available area.
TEST_F(ViewCommandsTest, ALetGoFloatingPanelLeavesTheWindow) {
  Start();
  TMainForm& f = Form();
  f.resize(370, 230);
  f.Controls().MainPageControl->setCurrentWidget(f.Controls().TransactionsTabSheet);
  f.Allowfilterpanelfloating1Click();
  QDockWidget* panel = f.Controls().TransactionsFilterPanel;
  panel->setFloating(true);
  panel->move(f.frameGeometry().topLeft() + QPoint(10, 60));  // over the grid's header
  ASSERT_TRUE(panel->frameGeometry().intersects(f.frameGeometry()));
  // Polls until the panel's frame no longer meets the window's frame, or fails after 2000 ms.
  EXPECT_TRUE(QTest::qWaitFor([&] { return !panel->frameGeometry().intersects(f.frameGeometry()); }, 2000));
  EXPECT_TRUE(panel->isFloating());
  EXPECT_TRUE(f.screen()->availableGeometry().contains(panel->frameGeometry()));
}

TEST_F(ViewCommandsTest, TheProgramAndNavigatorPicturesAreOurOwnAndTabsFollowTheMouse) {
  Start();
  TMainForm& f = Form();
  EXPECT_FALSE(f.windowIcon().isNull());
  EXPECT_GE(f.windowIcon().availableSizes().size(), 4);
  // The hover attribute is what lets the tabs react to the mouse passing over them.
  EXPECT_TRUE(f.Controls().MainPageControl->tabBar()->testAttribute(Qt::WA_Hover));
  // Five different pictures, each with a disabled form of its own.
  std::vector<QImage> pictures;
  for (int i = 0; i < TDBNavigator::kButtonCount; ++i) {
    const QIcon icon = f.Controls().TransactionsDBNavigator->button(static_cast<TDBNavigator::Button>(i))->icon();
    ASSERT_FALSE(icon.isNull());
    // Each picture is compared at 16x16, both against its own disabled form and against every
    // picture collected before it.
    const QImage normal = icon.pixmap(16, 16, QIcon::Normal).toImage();
    EXPECT_NE(normal, icon.pixmap(16, 16, QIcon::Disabled).toImage());
    for (const QImage& other : pictures) EXPECT_NE(normal, other) << i;
    pictures.push_back(normal);
  }
  // The three navigators share the set.
  EXPECT_EQ(f.Controls().AccountsDBNavigator->button(TDBNavigator::Refresh)->icon().pixmap(16, 16).toImage(), pictures[4]);
}

// With the panel floating, Exit must hide the window and, as a close does, put the panel back
// docked at the top of its page.
TEST_F(ViewCommandsTest, ExitClosesAsTheCloseButtonDoes) {
  Start();
  TMainForm& f = Form();
  f.Allowfilterpanelfloating1Click();
  f.Controls().TransactionsFilterPanel->setFloating(true);
  ASSERT_TRUE(f.isVisible());
  f.Controls().Exit1->trigger();
  EXPECT_FALSE(f.isVisible());
  EXPECT_FALSE(f.Controls().TransactionsFilterPanel->isFloating()) << "FormClose put the panel back";
  EXPECT_EQ(f.Controls().TransactionsTabSheet->dockWidgetArea(f.Controls().TransactionsFilterPanel), Qt::TopDockWidgetArea);
}

}  // namespace
}  // namespace quillet::app::testing

namespace quillet::app::testing {
namespace {

// The build puts both help documents beside the programs it builds, this test program included.
TEST(HelpDocumentsTest, BothLieBesideTheProgramAndOpenAsTheirType) {
  // A plain test without the window: it reads the files beside the running test program, under the
  // name given by MsgHelpFile in each message set.
  struct Case {
    bool russian;
    const char* start;   // how the document begins
    const char* inside;  // a text it must hold
  };
  // The English document must begin as HTML, the Russian one as RTF, and each must hold a known
  // text.
  for (const Case c : {Case{false, "<!DOCTYPE html>", "Import/Export"}, Case{true, "{\\rtf1", "\\u1048?"}}) {
    if (c.russian)
      text::applyRussianMessages();
    else
      text::applyEnglishMessages();
    const QString path = QCoreApplication::applicationDirPath() + Msg(text::MsgHelpFile);
    SCOPED_TRACE(path.toStdString());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    EXPECT_TRUE(bytes.startsWith(c.start));
    EXPECT_TRUE(bytes.contains(c.inside));
    // More than 2000 bytes, so a near-empty file in the right place does not pass.
    EXPECT_GT(bytes.size(), 2000);
  }
  // The message set is process-wide, so the English set is put back after the Russian case runs
  // last.
  text::applyEnglishMessages();
}

}  // namespace
}  // namespace quillet::app::testing
