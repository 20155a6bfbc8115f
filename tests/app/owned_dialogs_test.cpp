// The boxes and dialogs belong to the window: they open over it as its dialogs, and Qt's own
// texts in them (buttons, file dialog labels) speak the interface's language.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QFileDialog>
#include <QMessageBox>
#include <QTimer>
#include <functional>

#include "app/platformtexts.h"
#include "app/qtdialogs.h"
#include "app_fixture.h"

namespace quillet::app::testing {
namespace {

// Runs show(), which opens a modal box, and hands the box to answer() once it is up.
void WhileModal(const std::function<void()>& show, const std::function<void(QWidget*)>& answer) {
  // Set once the first modal box has been handed to answer(), so later timer ticks do nothing even
  // if that box, or another modal box, is still up when they fire.
  bool answered = false;
  // The timer is started before show() because show() blocks in the box's own event loop until the
  // box closes; its timeouts are delivered from inside that loop, which is the only place the box
  // can be reached.
  QTimer poll;
  QObject::connect(&poll, &QTimer::timeout, [&] {
    if (QWidget* box = QApplication::activeModalWidget(); box && !answered) {
      answered = true;
      answer(box);
    }
  });
  // Every 5 ms until the poll goes out of scope when this function returns.
  poll.start(5);
  show();
  // Stays false when show() returned without any modal widget ever being seen by the timer.
  EXPECT_TRUE(answered) << "no modal box came up";
}

// Checks that the box has `owner` as its parent, is a top-level window of type Qt::Dialog, and
// carries CustomizeWindowHint without the minimise and maximise hints.
void ExpectOwnedDialog(const QWidget* box, const QWidget* owner) {
  EXPECT_EQ(box->parentWidget(), owner);
  EXPECT_TRUE(box->isWindow());
  EXPECT_EQ(box->windowType(), Qt::Dialog);
  EXPECT_FALSE(box->windowFlags() & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint));
  EXPECT_TRUE(box->windowFlags() & Qt::CustomizeWindowHint) << "only the hints asked for: no minimise or maximise";
}

class OwnedDialogsTest : public AppTest {
 protected:
  // Goes back to the empty language, the same call the English case below uses, so the Qt texts
  // chosen by one test do not carry into the next.
  void TearDown() override {
    UsePlatformTexts(QString());
    AppTest::TearDown();
  }
};

// dialogs_ comes from the fixture: it points at the form between Start() and Stop() and is null
// again once the form is gone.
TEST_F(OwnedDialogsTest, TheWindowOwnsTheBoxesFromItsMakingToItsEnd) {
  Start();
  EXPECT_EQ(dialogs_.owner, &Form());
  Stop();
  EXPECT_EQ(dialogs_.owner, nullptr);
}

TEST_F(OwnedDialogsTest, BoxesOpenOverTheirOwnerWithItsLanguagesButtons) {
  QWidget owner;
  owner.resize(300, 200);
  owner.show();
  QtDialogs dialogs;
  dialogs.setOwner(&owner);
  const struct {
    QString language;
    QString yes, no;
  } cases[] = {
      {QStringLiteral("ru"), QString::fromUtf16(u"&Да"), QString::fromUtf16(u"&Нет")},
      {QString(), QStringLiteral("&Yes"), QStringLiteral("&No")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.language.toStdString());
    ASSERT_TRUE(UsePlatformTexts(c.language)) << "Qt's translations are missing (qt6-translations-l10n)";
    // Starts true, so the false expected below can only come from confirm() returning after No was
    // clicked.
    bool result = true;
    WhileModal([&] { result = dialogs.confirm("Caption", "Text?", Dialogs::Buttons::YesNo); },
               [&](QWidget* w) {
                 ExpectOwnedDialog(w, &owner);
                 auto* box = qobject_cast<QMessageBox*>(w);
                 ASSERT_NE(box, nullptr);
                 EXPECT_EQ(box->button(QMessageBox::Yes)->text(), c.yes);
                 EXPECT_EQ(box->button(QMessageBox::No)->text(), c.no);
                 // Clicking No closes the box, which ends its event loop and lets confirm() return
                 // inside show().
                 box->button(QMessageBox::No)->click();
               });
    EXPECT_FALSE(result) << "No answers false";
  }
  // The error box is checked for ownership only, then closed through its Ok button so the call in
  // show() returns.
  WhileModal([&] { dialogs.error("Caption", "Broken"); }, [&](QWidget* w) {
    ExpectOwnedDialog(w, &owner);
    qobject_cast<QMessageBox*>(w)->button(QMessageBox::Ok)->click();
  });
}

TEST_F(OwnedDialogsTest, TheFolderDialogOpensOverItsOwnerInItsLanguage) {
  QWidget owner;
  owner.show();
  QtDialogs dialogs;
  dialogs.setOwner(&owner);
  ASSERT_TRUE(UsePlatformTexts(QStringLiteral("ru")));
  // Starts with a value, so an empty optional afterwards can only come from chooseFolder()
  // returning after the cancel.
  std::optional<std::string> folder = "unchanged";
  WhileModal([&] { folder = dialogs.chooseFolder("Title", home_->path()); }, [&](QWidget* w) {
    ExpectOwnedDialog(w, &owner);
    auto* dialog = qobject_cast<QFileDialog*>(w);
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->labelText(QFileDialog::LookIn), QString::fromUtf16(u"Перейти к:"));
    EXPECT_EQ(dialog->labelText(QFileDialog::Reject), QString::fromUtf16(u"Отмена"));
    // reject() is the cancel: it closes the dialog and chooseFolder() is expected to give back no
    // folder.
    dialog->reject();
  });
  EXPECT_FALSE(folder.has_value()) << "cancelled";
}

TEST_F(OwnedDialogsTest, AMissingLanguageLeavesQtsEnglish) {
  // An unknown language code is refused, and the Qt texts made afterwards stay in English.
  EXPECT_FALSE(UsePlatformTexts(QStringLiteral("xx")));
  QMessageBox box(QMessageBox::Question, "c", "t", QMessageBox::Yes | QMessageBox::No);
  EXPECT_EQ(box.button(QMessageBox::Yes)->text(), QStringLiteral("&Yes"));
}

TEST_F(OwnedDialogsTest, TheRussianSetBringsQtsRussianTexts) {
  // Start() alone applies the Russian set, Qt's own button texts included; in that set OK keeps
  // its Latin spelling while Cancel is translated.
  Start();
  QMessageBox box(QMessageBox::Question, "c", "t", QMessageBox::Ok | QMessageBox::Cancel);
  EXPECT_EQ(box.button(QMessageBox::Ok)->text(), QStringLiteral("OK"));
  EXPECT_EQ(box.button(QMessageBox::Cancel)->text(), QString::fromUtf16(u"Отмена"));
}

}  // namespace
}  // namespace quillet::app::testing
