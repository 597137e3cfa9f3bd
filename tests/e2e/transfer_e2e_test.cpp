// The program's real ports against the box simulator, over JACK.
#include <QComboBox>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include "platform/message_log_view.h"
#include <QPushButton>
#include <QtTest>
#include <memory>

#include "app/module_state.h"
#include "bank/default_bank.h"
#include "bank/dump_codec.h"
#include "bank/format.h"
#include "platform/spin_edit.h"
#include "support/midi_peers.h"
#include "support/test_windows.h"
#include "support/window_on_box.h"

namespace {

// Runs whole bank dumps in both directions between the window and a simulated box, and checks them
// from both ends: the lines and stamps the box prints, and the window's log with the times
// LogClock notes. The bank made here differs from the default one in three bytes, so a takeover
// can be told from an untouched default. The fault rows run the same request against a misbehaving
// box and require that the bank and the send buffer stay as they were.
bank::BankImage BoxBank() {
  bank::BankImage im = bank::DefaultBankImage();
  im.bytes[0x004] = 0x30;  // encoder 2 entry
  im.bytes[0x005] = 0x07;
  im.bytes[0x806] = 'Q';   // a label letter
  return im;
}

// Writes the encoded dump, not the raw image. The path goes to the simulator behind a bank number,
// as in "10:" plus the path, and the file is closed on return, before the simulator starts.
QString WriteBankFile(const QString& folder, const bank::BankImage& image) {
  const QString path = folder + "/box-bank.syx";
  QFile f(path);
  f.open(QIODevice::WriteOnly);
  f.write(DumpBytes(image));
  return path;
}

// Records when each log line arrived.
struct LogClock {
  // Entry i of the times belongs to log line i only if the log was empty when the clock was made,
  // which is why the tests call ListBoxClick just before.
  QElapsedTimer clock;
  QList<qint64> at;
  explicit LogClock(TForm1& f) {
    clock.start();
    QObject::connect(f.ListBox, &MessageLogView::LinesAdded, f.ListBox,
                     [this](int first, int last) {
                       // One signal can cover several lines, and each gets its own entry: first 3
                       // and last 5 add three times, which keeps positions in step with the log.
                       for (int i = first; i <= last; ++i) at << clock.elapsed();
                     });
  }
};

// Gives -1 for a line that is not there, so a result has to be checked before it is used as a
// position in the clock's times, unless the text was taken from the log itself.
int IndexOf(const QStringList& lines, const QString& text) { return lines.indexOf(text); }

}  // namespace

class TransferE2eTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() {
    REQUIRE_JACK_SERVER();
  }

  void uploadArrivesWholeAndIsStored() {
    const QString folder = FreshTestFolder("upload");
    WindowOnBox rig({"--device-id", "5", "--store", folder});
    QVERIFY2(rig.Ready(), qPrintable(rig.problem));
    BoxSim& box = rig.box;
    TForm1& f = rig.form;
    QCOMPARE(f.StatusLabel->text(), QString("Ready for data transfer"));
    f.DeviceID->setValue(5);
    f.PatternNumber->setValue(10);
    f.SysexSendSpeed->setValue(0);
    // Changed in the program's bank directly; the stored file is later compared with this same
    // bank, so the edit has to make the whole way.
    BankImage.bytes[0x020] = 0x2A;  // an edit the box must receive
    f.ListBoxClick();
    LogClock clock(f);

    QTest::mouseClick(f.SlowSendToKnobrig, Qt::LeftButton);
    QVERIFY(!f.SlowSendToKnobrig->isEnabled());
    QVERIFY(!f.RequestSysexDump->isEnabled());
    QCOMPARE(f.StatusLabel->text(), QString("Sending SysEx Data"));
    QTRY_VERIFY2_WITH_TIMEOUT(!box.LinesStartingWith("stored bank #10").isEmpty(),
                              qPrintable("box:\n" + box.Lines().join('\n') + "\nlog:\n" + LogLines(f).join('\n')),
                              10000);
    QTRY_COMPARE_WITH_TIMEOUT(f.StatusLabel->text(), QString("Ready for data transfer"), 5000);
    // Seventeen acknowledgements match the seventeen messages the box received: the bank change
    // and sixteen blocks. They may still be coming in after the status is ready again, hence the
    // wait.
    QTRY_COMPARE_WITH_TIMEOUT(LogLines(f).filter("block upload was successfull").size(), 17, 5000);

    const QStringList received = box.LinesStartingWith("recv ");
    QCOMPARE(received.size(), 17);
    // Bank 10 travels as 09, counted from zero.
    QVERIFY2(received[0].startsWith("recv F0 00 00 7E 45 58 09 F7 (8 bytes)"), qPrintable(received[0]));
    // Starts at 1 because entry 0 is the bank change: k = 1 expects block 00 and k = 16 expects
    // block 0F.
    for (int k = 1; k <= 16; ++k) {
      const QString head = QString::fromStdString(bank::Format("recv F0 00 00 7E 45 54 %02X", k - 1));
      QVERIFY2(received[k].startsWith(head) && received[k].contains("(265 bytes)"), qPrintable(received[k]));
    }
    // At the box the arrival is rounded to JACK's cycles; the program's own log is exact (below).
    QVERIFY(box.StampOf("dump block 0") - box.StampOf("bank change request") >= 950000);

    QFile stored(folder + "/bank-10.syx");
    QVERIFY(stored.open(QIODevice::ReadOnly));
    QCOMPARE(stored.readAll(), DumpBytes(BankImage));

    const QStringList log = LogLines(f);
    QCOMPARE(log[0], QString("Requested Knobrig64E Bank Change to #10 from Device ID 05"));
    const QStringList sent = log.filter(QRegularExpression("^Sent "));
    QCOMPARE(sent.size(), 16);
    // Addresses count bytes of the bank, 256 to a block, while a message has 265 bytes: the last
    // line, k = 15, reads 0x0f00.
    for (int k = 0; k < 16; ++k)
      QCOMPARE(sent[k], QString::fromStdString(
                            bank::Format("Sent 265 bytes to Knobrig64E with device ID 05 (@0x%04x)", k * 256)));
    QVERIFY(log.contains("Received Acknowledge Code: 09 - block upload was successfull"));
    QVERIFY(log.contains("Received Acknowledge Code: 0F - block upload was successfull"));
    QVERIFY(clock.at[IndexOf(log, sent[0])] - clock.at[0] >= 1000);
    // 16 blocks of 265 bytes make 4240.
    QCOMPARE(f.BytesToSend->text(), QString("4240"));
    QCOMPARE(f.BlocksToSend->text(), QString("16"));
    // Offset 5 within a block is the byte after F0 00 00 7E 45, the same 54 the box printed above;
    // for k = 2 it is byte 535 of the buffer.
    for (int k = 0; k < 16; ++k) QCOMPARE(SendBuffer.data[265 * k + 5], uint8_t(0x54));
  }

  void dumpRequestIsTakenOver() {
    const QString folder = FreshTestFolder("request");
    WindowOnBox rig({"--device-id", "3", "--load", "10:" + WriteBankFile(folder, BoxBank())});
    QVERIFY2(rig.Ready(), qPrintable(rig.problem));
    BoxSim& box = rig.box;
    TForm1& f = rig.form;
    f.DeviceID->setValue(3);
    f.PatternNumber->setValue(10);
    f.ListBoxClick();
    LogClock clock(f);

    QTest::mouseClick(f.RequestSysexDump, Qt::LeftButton);
    QVERIFY(!f.RequestSysexDump->isEnabled());
    QTRY_VERIFY_WITH_TIMEOUT(LogLines(f).contains("Copied SysEx Dump to Configuration Structure"), 10000);

    const QStringList received = box.LinesStartingWith("recv ");
    QCOMPARE(received.size(), 2);
    // The bank change before a request has 38 where the one before an upload has 58; the bank
    // number is again counted from zero.
    QVERIFY(received[0].startsWith("recv F0 00 00 7E 45 38 09 F7 (8 bytes)"));
    QVERIFY(received[1].startsWith("recv F0 00 00 7E 45 35 F7 (7 bytes)"));
    QVERIFY(box.StampOf("dump request") - box.StampOf("bank change request") >= 950000);

    const QStringList log = LogLines(f);
    QCOMPARE(log[0], QString("Requested Knobrig64E Bank Change to #10 from Device ID 03"));
    const int request = IndexOf(log, "Requested Knobrig64E Bank from Device ID 03");
    QVERIFY(request > 0);
    QVERIFY(clock.at[request] - clock.at[0] >= 1000);
    const QStringList blocks = log.filter("Received SysEx block #");
    QCOMPARE(blocks.size(), 16);
    for (int k = 0; k < 16; ++k)
      QCOMPARE(blocks[k], QString::fromStdString(bank::Format(
                              "Received SysEx block #%d from device 03 with 265 bytes in Knobrig64E format (@0x%04x)",
                              k + 1, k * 256)));
    QCOMPARE(log.last(), QString("Copied SysEx Dump to Configuration Structure"));
    QCOMPARE(BankImage.bytes, BoxBank().bytes);
    QCOMPARE(f.BytesReceived->text(), QString("4240"));
    QCOMPARE(f.BlocksReceived->text(), QString("16"));
    // The button may come back later than the line that reports the copy, so this waits.
    QTRY_VERIFY(f.RequestSysexDump->isEnabled());
  }

  // The simulator counts blocks from 0 and the log from 1, so fault 7 shows up as block #8. The
  // test waits for the last expected line, so that has to be the one that ends the transfer.
  void faultsAreRejected_data() {
    QTest::addColumn<QStringList>("fault");
    QTest::addColumn<QStringList>("expected");  // lines the log must hold, in this order
    const QString finalLine = "ERROR: Dump data not taken due to previous error(s)!";
    QTest::newRow("bad checksum") << QStringList{"--bad-checksum", "7"}
                                  << QStringList{"ERROR: checksum mismatch in block #8", finalLine};
    QTest::newRow("missing block") << QStringList{"--missing-block", "7"}
                                   << QStringList{"ERROR: wrong block or wrong order of blocks (actual: #9, expected: #8)",
                                                  finalLine};
    // Blocks #3 and #4 change places, which gives two errors: the expected number moves on after
    // the first mismatch, so #3 then arrives where #4 is due.
    QTest::newRow("out of order") << QStringList{"--swap-block", "2"}
                                  << QStringList{"ERROR: wrong block or wrong order of blocks (actual: #4, expected: #3)",
                                                 "ERROR: wrong block or wrong order of blocks (actual: #3, expected: #4)",
                                                 finalLine};
    // The reset costs block #6, so the next one to arrive is #7 while #6 is still expected.
    QTest::newRow("stray status") << QStringList{"--stray-status", "5"}
                                  << QStringList{"Received invalid status byte during SysEx transfer --- receiver has been reset!",
                                                 "Received corrupted data block!",
                                                 "ERROR: wrong block or wrong order of blocks (actual: #7, expected: #6)",
                                                 finalLine};
    // No later block can reveal this gap, so the dump ends by the five-second limit and without
    // the usual final line.
    QTest::newRow("last block missing")
        << QStringList{"--missing-block", "15"}
        << QStringList{"ERROR: dump not complete, 15 of 16 blocks came and then nothing for 5 seconds"};
    QTest::newRow("silent") << QStringList{"--silent"}
                            << QStringList{"ERROR: no dump from the box within 5 seconds of the request"};
  }

  void faultsAreRejected() {
    QFETCH(QStringList, fault);
    QFETCH(QStringList, expected);
    const QString folder = FreshTestFolder("fault");
    WindowOnBox rig(QStringList{"--load", "1:" + WriteBankFile(folder, BoxBank())} + fault);
    QVERIFY2(rig.Ready(), qPrintable(rig.problem));
    TForm1& f = rig.form;
    const auto before = BankImage.bytes;
    // The length is passed explicitly, so zero bytes in the buffer don't cut the copy short.
    const QByteArray sendBefore(reinterpret_cast<const char*>(SendBuffer.data.data()), SendBuffer.byteCount);
    f.ListBoxClick();

    QTest::mouseClick(f.RequestSysexDump, Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(LogLines(f).contains(expected.last()), 15000);
    const QStringList log = LogLines(f);
    int at = -1;
    for (const QString& e : expected) {
      int found = -1;
      for (int i = at + 1; i < log.size() && found < 0; ++i)
        if (log[i].startsWith(e)) found = i;
      QVERIFY2(found > at, qPrintable("missing or out of order: " + e));
      at = found;
    }
    QTRY_VERIFY(!f.TransferInProgress());
    // A dump refused for its errors must not report a timeout as well, and one that stopped or
    // never came reports exactly one.
    QCOMPARE(LogLines(f).filter("nothing for").size() + LogLines(f).filter("within 5 seconds").size(),
             expected.last().startsWith("ERROR: Dump data") ? 0 : 1);
    QVERIFY(!LogLines(f).contains("Copied SysEx Dump to Configuration Structure"));
    QVERIFY(BankImage.bytes == before);
    QCOMPARE(QByteArray(reinterpret_cast<const char*>(SendBuffer.data.data()), SendBuffer.byteCount), sendBefore);
  }

  void slowPaceIsTakenOver() {
    const QString folder = FreshTestFolder("pace");
    WindowOnBox rig({"--pace", "40", "--load", "1:" + WriteBankFile(folder, BoxBank())});
    QVERIFY2(rig.Ready(), qPrintable(rig.problem));
    TForm1& f = rig.form;
    f.ListBoxClick();
    QTest::mouseClick(f.RequestSysexDump, Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(LogLines(f).contains("Copied SysEx Dump to Configuration Structure"), 10000);
    // Compares the whole bank, so a block put in the wrong place would show even though the log
    // reports the copy.
    QCOMPARE(BankImage.bytes, BoxBank().bytes);
  }
};

QTEST_MAIN(TransferE2eTest)
#include "transfer_e2e_test.moc"
