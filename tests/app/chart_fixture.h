/*
 * Sets up chart window tests on top of AppTest: opening the window from its menu action, reading
 * its values, choosing a lookup entry and counting error dialogs. TearDown puts the English
 * messages back after each test.
 */
#pragma once
// The chart window's tests: a started program with the window opened from the View menu.
#include <QApplication>
#include <vector>

#include "app/chartwindow.h"
#include "app/dbcontrols.h"
#include "app/mainform.h"
#include "app_fixture.h"
#include "text/messages.h"

namespace quillet::app::testing {

class ChartWindowTest : public AppTest {
 protected:
  void TearDown() override {
    AppTest::TearDown();
    text::applyEnglishMessages();
  }
  ChartWindow& Open() {
    // Events are processed after the trigger so that the window the action opens exists before
    // ChartWindow1 is read.
    Form().Controls().Charts1->trigger();
    QApplication::processEvents();
    EXPECT_NE(Form().Controls().ChartWindow1, nullptr);
    return *Form().Controls().ChartWindow1;
  }
  static std::vector<double> Values(const ChartWindow& w) { return w.shownValues(); }
  static void Pick(TDBLookupComboBox* box, const QString& text) {
    const int i = box->findText(text);
    ASSERT_GE(i, 0) << text.toStdString();
    box->setCurrentIndex(i);
    // setCurrentIndex does not emit activated, which Qt sends only on a user's choice, so it is
    // emitted here by hand.
    emit box->activated(i);
  }
  std::size_t ErrorCount() const {
    std::size_t n = 0;
    for (const DialogCall& c : dialogs_.calls) n += c.kind == DialogCall::Error;
    return n;
  }
};

}  // namespace quillet::app::testing
