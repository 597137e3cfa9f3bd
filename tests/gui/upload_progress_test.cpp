// The upload's progress bar, and a sent bank counting as saved.
#include <QAction>
#include <QLineEdit>
#include <QProgressBar>
#include <QtTest>

#include "app/edit_history.h"
#include "app/module_state.h"
#include "app/upload_progress.h"
#include "platform/spin_edit.h"
#include "support/test_windows.h"
#include "support/window_clock.h"

class UploadProgressTest : public QObject {
  Q_OBJECT

 private slots:

  void barShowsTheBlocksWhileSending() {
    TestWindows w;
    TForm1& f = *w.form;
    WindowClock clock(f);
    f.show();
    QVERIFY(!f.UploadProgress->isVisible());
    f.SysexSendSpeed->setValue(0);
    QList<int> shown;
    connect(f.UploadProgress, &QProgressBar::valueChanged, [&](int v) { shown << v; });

    f.SendSysexToKnobrig->trigger();
    QVERIFY(f.UploadProgress->isVisible());  // already during the wait before the first block
    QCOMPARE(f.UploadProgress->maximum(), 16);
    QCOMPARE(f.UploadProgress->text(), QString("0 of 16 blocks"));
    clock.Advance(1000 + 15);
    QVERIFY(f.UploadProgress->isVisible());
    QCOMPARE(f.UploadProgress->text(), QString("15 of 16 blocks"));
    clock.Advance(1);
    QVERIFY(!f.UploadProgress->isVisible());
    QList<int> each;
    for (int i = 1; i <= 16; ++i) each << i;  // from "0 of 16" on, one step per block
    QCOMPARE(shown, each);
    QVERIFY(!f.TransferInProgress());
  }

  // What left is the bank as it was encoded; an edit made while the blocks go out stays unsaved.
  void aSentBankIsSaved_data() {
    QTest::addColumn<bool>("editWhileSending");
    QTest::newRow("edit, send") << false;
    QTest::newRow("edit again during the upload") << true;
  }
  void aSentBankIsSaved() {
    QFETCH(bool, editWhileSending);
    TestWindows w;
    TForm1& f = *w.form;
    WindowClock clock(f);
    f.show();
    f.PotLabel->setText("Sent");
    QCoreApplication::processEvents();
    QVERIFY(f.History->Modified());
    f.SysexSendSpeed->setValue(20);
    f.SendSysexToKnobrig->trigger();
    QVERIFY(f.History->Modified());  // not yet: nothing has left
    clock.Advance(1000 + 3 * 20);
    QCOMPARE(f.UploadProgress->value(), 3);
    if (editWhileSending) {
      f.PotLabel->setText("Later");
      QCoreApplication::processEvents();
    }
    clock.Advance(13 * 20);
    QVERIFY(!f.TransferInProgress());
    QCOMPARE(f.History->Modified(), editWhileSending);
  }
};

QTEST_MAIN(UploadProgressTest)
#include "upload_progress_test.moc"
