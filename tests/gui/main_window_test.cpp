/*
 * Checks the main window as a user meets it: the state after start, the order of its pages, the
 * hidden help tab and the message log. Each test builds a fresh window whose log already holds one
 * start line, so the tests that count lines empty it first. The log tests then write through the
 * form and read the result back from the list and its scroll bar.
 */
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QTabWidget>
#include <QtTest>

#include "platform/message_log_view.h"
#include "support/test_windows.h"

class MainWindowTest : public QObject {
  Q_OBJECT

 private slots:
  void startShowsDefaultBank() {
    TestWindows w;
    TForm1& f = *w.form;
    QCOMPARE(LogLines(f).join("\n"), QString("Copied SysEx Dump to Configuration Structure"));
    QCOMPARE(f.BytesToSend->text(), QString("4240"));
    QCOMPARE(f.BlocksToSend->text(), QString("16"));
    QCOMPARE(f.SendType->text(), QString("Editor Dump"));
    QCOMPARE(f.size(), QSize(578, 455));
    QCOMPARE(ShownTitle(f), "Knobrig64E Editor : Version Compiled on " + TForm1::BuildDate());
    QCOMPARE(f.TestReleaseLabel->text(), "Release : " + TForm1::BuildDate());
    // The day is padded with a blank and not a zero, as in "Jan  5", hence the blank in the first
    // class of the day.
    QVERIFY(QRegularExpression("^[A-Z][a-z]{2} [ 1-3][0-9] [0-9]{4}$").match(TForm1::BuildDate()).hasMatch());
    QCOMPARE(f.PageControl1->currentWidget(), f.FileSheet);
    QVERIFY(f.findChild<QObject*>("ListBox"));
    QVERIFY(f.findChild<QObject*>("VKRIGActionList"));
  }

  void pagesInOrderAndHelpTabHidden() {
    TestWindows w;
    TForm1& f = *w.form;
    f.show();
    const QStringList names = {"FileSheet", "BoxSettingsTabsheet", "PotSettings", "ButtSettings", "HelpTabSheet"};
    const QStringList captions = {"MIDI Transfer", "Box Config", "Encoders", "Buttons", "Help"};
    for (int i = 0; i < 5; ++i) {
      QCOMPARE(f.PageControl1->widget(i)->objectName(), names[i]);
      QCOMPARE(f.PageControl1->tabText(i), captions[i]);
    }
    const int help = f.PageControl1->indexOf(f.HelpTabSheet);
    QVERIFY(!f.PageControl1->isTabVisible(help));
    // The button brings up the help page although its tab stays hidden, so the page can be current
    // without a tab to show for it.
    QTest::mouseClick(f.HintsButton, Qt::LeftButton);
    QCOMPARE(f.PageControl1->currentWidget(), f.HelpTabSheet);
    QVERIFY(!f.PageControl1->isTabVisible(help));
    f.PageControl1->setCurrentIndex(2);  // any tab leaves it
    QCOMPARE(f.PageControl1->currentWidget(), f.PotSettings);
    QVERIFY(!f.PageControl1->isTabVisible(help));
  }

  void logScrollRule() {
    TestWindows w;
    TForm1& f = *w.form;
    f.show();
    // Drops the start line, so the line numbers below equal the count.
    f.ListBoxClick();
    auto top = [&f] { return f.ListBox->verticalScrollBar()->value(); };
    for (int i = 1; i <= 20; ++i) {
      f.WriteMsg("line " + std::to_string(i));
      // Seven lines fit. From the eighth on, the top line is the count less 7, so 20 lines give
      // 13.
      if (i == 7) QCOMPARE(top(), 0);
      if (i == 8) QCOMPARE(top(), 1);
    }
    QCOMPARE(top(), 13);
    QCOMPARE(f.ListBox->count(), 20);
  }

  // The newest 100,000 lines stay, under the same scroll rule; a large batch is one append.
  void logKeepsTheNewestLines() {
    TestWindows w;
    TForm1& f = *w.form;
    f.show();
    f.ListBoxClick();
    std::vector<std::string> batch;
    for (int i = 1; i <= 100003; ++i) batch.push_back("line " + std::to_string(i));
    int appends = 0;
    // The reported range counts rows after the trimming, so the whole batch arrives as 0 to 99999.
    connect(f.ListBox, &MessageLogView::LinesAdded, this, [&](int first, int last) {
      ++appends;
      QCOMPARE(first, 0);
      QCOMPARE(last, 99999);
    });
    f.WriteMsgs(batch);
    QCOMPARE(appends, 1);
    QCOMPARE(f.ListBox->count(), 100000);
    QCOMPARE(f.ListBox->Line(0), QString("line 4"));
    QCOMPARE(f.ListBox->verticalScrollBar()->value(), 100000 - 7);
    // The handler's checks fit the batch only, so it is removed before a single line is added.
    f.ListBox->disconnect(this);
    f.WriteMsg("newest");
    QCOMPARE(f.ListBox->count(), 100000);
    QCOMPARE(f.ListBox->Line(0), QString("line 5"));
    QCOMPARE(f.ListBox->Line(99999), QString("newest"));
    QCOMPARE(f.ListBox->verticalScrollBar()->value(), 100000 - 7);
  }

  void clickEmptiesLog() {
    TestWindows w;
    TForm1& f = *w.form;
    f.show();
    f.WriteMsg("second");
    QTest::mouseClick(f.ListBox->viewport(), Qt::LeftButton, {}, QPoint(5, 5));
    QCOMPARE(f.ListBox->count(), 0);
    // The first click removed the start line and "second" together; clicking an empty log must do
    // no harm.
    QTest::mouseClick(f.ListBox->viewport(), Qt::LeftButton, {}, QPoint(5, 5));  // empty: nothing happens
    QCOMPARE(f.ListBox->count(), 0);
    f.WriteMsg("after");
    QCOMPARE(f.ListBox->Line(0), QString("after"));
  }
};

QTEST_MAIN(MainWindowTest)
#include "main_window_test.moc"
