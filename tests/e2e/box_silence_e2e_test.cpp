// The window against a box simulator that does not answer, refuses a block or is killed during an
// upload, over JACK: what the log and the status line tell.
#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QtTest>

#include "platform/midi_ports.h"
#include "platform/spin_edit.h"
#include "support/midi_peers.h"
#include "support/test_windows.h"
#include "support/window_on_box.h"

// Each test builds a rig that joins a window to its own simulator process, starts an upload by
// clicking the send button and then waits in the event loop, which lets the window go on sending.
// The window's log and status line show its side, and the simulator's "recv" lines show what
// arrived.
class BoxSilenceE2eTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() {
    REQUIRE_JACK_SERVER();
  }

  void uploadEndsWithTheBoxsReplies_data() {
    QTest::addColumn<QStringList>("boxArgs");
    QTest::addColumn<QString>("summary");
    QTest::newRow("good box") << QStringList{}
                              << "Upload of 16 blocks: 16 acknowledge replies and 0 error replies from the box";
    QTest::newRow("silent box") << QStringList{"--silent"} << "Upload of 16 blocks: no reply from the box";
    QTest::newRow("block refused") << QStringList{"--refuse-block", "15"}
                                   << "Upload of 16 blocks: 15 acknowledge replies and 1 error reply from the box";
  }
  void uploadEndsWithTheBoxsReplies() {
    QFETCH(QStringList, boxArgs);
    QFETCH(QString, summary);
    WindowOnBox rig(boxArgs);
    // The rig reports set-up trouble through Ready and problem, so this check comes before any use
    // of the form.
    QVERIFY2(rig.Ready(), qPrintable(rig.problem));
    TForm1& f = rig.form;
    f.SysexSendSpeed->setValue(10);
    f.ListBoxClick();
    QTest::mouseClick(f.SlowSendToKnobrig, Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(!LogLines(f).filter("Upload of").isEmpty(), 10000);
    // Comparing the whole filtered list also proves that the summary was written once.
    QCOMPARE(LogLines(f).filter("Upload of"), QStringList{summary});
    QCOMPARE(LogLines(f).filter(QRegularExpression("^Sent 265 bytes")).size(), 16);
    // A finished upload leaves the window ready for the next one, even when the box stayed silent
    // or refused a block.
    QCOMPARE(f.StatusLabel->text(), QString("Ready for data transfer"));
  }

  // The simulator dies after block 3: the next message finds its port gone.
  void boxKilledMidUpload() {
    WindowOnBox rig;
    QVERIFY2(rig.Ready(), qPrintable(rig.problem));
    BoxSim& box = rig.box;
    TForm1& f = rig.form;
    f.SysexSendSpeed->setValue(100);
    f.ListBoxClick();
    QTest::mouseClick(f.SlowSendToKnobrig, Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(!box.LinesStartingWith("recv").filter("dump block 3").isEmpty(), 10000);
    box.Kill();
    // The port name is escaped because it is matched literally inside a pattern. The block count
    // stays open, as it depends on when the kill lands.
    const QRegularExpression gone("^ERROR: MIDI OUT Port '" + QRegularExpression::escape(box.InPort()) +
                                  "' is gone, nothing sent - upload stopped after \\d+ of 16 blocks$");
    QTRY_VERIFY_WITH_TIMEOUT(!LogLines(f).filter(gone).isEmpty(), 10000);
    QCOMPARE(LogLines(f).filter(gone).size(), 1);
    // Fewer than 16 sent lines show that the upload really was interrupted and had not finished
    // before the box died.
    QVERIFY(LogLines(f).filter(QRegularExpression("^Sent 265 bytes")).size() < 16);
    QVERIFY(!f.TransferInProgress());
    QCOMPARE(f.StatusLabel->text(), QString("MIDI OUT Port not ready!"));
    QVERIFY(!f.SlowSendToKnobrig->isEnabled());
    QTest::qWait(300);  // nothing more is sent or summed up
    QCOMPARE(LogLines(f).last(), LogLines(f).filter(gone).first());
  }

  // "Cancel" over real ports: the box sees no block after the cancel.
  void cancelledUploadSendsNoMore() {
    WindowOnBox rig;
    QVERIFY2(rig.Ready(), qPrintable(rig.problem));
    BoxSim& box = rig.box;
    TForm1& f = rig.form;
    f.SysexSendSpeed->setValue(100);
    // A child widget counts as visible only if its window is shown, so the check of the cancel
    // button below depends on this.
    f.show();
    QTest::mouseClick(f.SlowSendToKnobrig, Qt::LeftButton);
    // The count must be caught at exactly 2. The 100 ms between blocks gives the polling time to
    // see it before a third block goes out.
    QTRY_VERIFY_WITH_TIMEOUT(LogLines(f).filter(QRegularExpression("^Sent 265 bytes")).size() == 2, 10000);
    QPushButton* cancel = f.findChild<QPushButton*>("CancelTransferButton");
    QVERIFY(cancel && cancel->isVisible());
    QTest::mouseClick(cancel, Qt::LeftButton);
    // There is no waiting here: the cancel has to take effect and be logged within the click
    // itself.
    QCOMPARE(LogLines(f).last(), QString("Upload cancelled after 2 of 16 blocks"));
    // The simulator's output may lag behind the window's log, so the test first waits for both
    // blocks to show up. The same count after the pause then proves that no third block was on its
    // way.
    QTRY_COMPARE(box.LinesStartingWith("recv").filter("dump block").size(), 2);
    QTest::qWait(400);  // four block intervals: none follows
    QCOMPARE(box.LinesStartingWith("recv").filter("dump block").size(), 2);
    QCOMPARE(f.StatusLabel->text(), QString("Ready for data transfer"));
  }
};

QTEST_MAIN(BoxSilenceE2eTest)
#include "box_silence_e2e_test.moc"
