// The transfer page without a box: what is logged, counted and enabled, and when.
#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTimer>
#include <QtTest>
#include <memory>

#include "app/module_state.h"
#include "bank/default_bank.h"
#include "bank/dump_codec.h"
#include "bank/format.h"
#include "platform/spin_edit.h"
#include "support/settings_store.h"
#include "support/test_windows.h"
#include "support/window_clock.h"

namespace {

QByteArray DefaultDump(int checksumFaultBlock = -1) {
  auto buf = std::make_unique<bank::SysexBuffer>();
  std::vector<std::string> log;
  bank::BankImage im = bank::DefaultBankImage();
  im.bytes[0x040] = 0x21;
  bank::EncodeDump(im, *buf, log);
  QByteArray d(reinterpret_cast<const char*>(buf->data.data()), buf->byteCount);
  if (checksumFaultBlock >= 0) d[265 * checksumFaultBlock + 263] = char((d[265 * checksumFaultBlock + 263] + 1) & 0x7F);
  return d;
}

void FeedInPieces(TForm1& f, const QByteArray& bytes, int piece) {
  for (int at = 0; at < bytes.size(); at += piece) f.MidiIn1SysEx(bytes.mid(at, piece));
}

}  // namespace

class TransferWindowTest : public QObject {
  Q_OBJECT

 private slots:
  void init() { StoreSettings({}); }

  void uploadWithoutPortsLogsAndCountsDown() {
    TestWindows w;
    TForm1& f = *w.form;
    WindowClock clock(f);
    f.DeviceID->setValue(5);
    f.PatternNumber->setValue(64);
    f.SysexSendSpeed->setValue(1000);
    f.ListBoxClick();
    f.SendSysexToKnobrig->trigger();
    f.SendSysexToKnobrig->trigger();  // a second start while the first runs does nothing
    QCOMPARE(LogLines(f), QStringList{"Requested Knobrig64E Bank Change to #64 from Device ID 05"});
    QCOMPARE(f.StatusLabel->text(), QString("No MIDI IN Port Selected"));  // the ports come first

    clock.Advance(999);
    QVERIFY(f.WaitTimer->isActive());
    QVERIFY(!f.SysexHeadTimer->isActive());
    clock.Advance(1);
    QVERIFY(!f.WaitTimer->isActive());
    QVERIFY(f.SysexHeadTimer->isActive());
    QCOMPARE(LogLines(f).size(), 1);
    for (int k = 0; k < 16; ++k) {
      clock.Advance(999);
      QCOMPARE(LogLines(f).size(), k + 1);
      clock.Advance(1);
      QCOMPARE(LogLines(f).last(), QString::fromStdString(bank::Format(
                                       "Sent 265 bytes to Knobrig64E with device ID 05 (@0x%04x)", k * 256)));
      QCOMPARE(f.BytesToSend->text(), QString::number(k == 15 ? 4240 : 4240 - 265 * (k + 1)));
      QCOMPARE(f.BlocksToSend->text(), QString::number(k == 15 ? 16 : 15 - k));
    }
    QCOMPARE(LogLines(f).size(), 17);
    QVERIFY(!f.SysexHeadTimer->isActive());
    QVERIFY(!f.UploadInProgress());
    for (int k = 0; k < 16; ++k) QCOMPARE(SendBuffer.data[265 * k + 5], uint8_t(0x54));
  }

  // Block k leaves k intervals after the one-second wait, and the timer is set to the interval.
  void delayIsTheTickInterval_data() {
    QTest::addColumn<int>("delay");
    QTest::addColumn<int>("interval");
    QTest::newRow("750 ms") << 750 << 750;
    QTest::newRow("1 ms") << 1 << 1;
    QTest::newRow("none") << 0 << 1;
  }

  void delayIsTheTickInterval() {
    QFETCH(int, delay);
    QFETCH(int, interval);
    TestWindows w;
    TForm1& f = *w.form;
    WindowClock clock(f);
    f.SysexSendSpeed->setValue(delay);
    f.ListBoxClick();
    f.SendSysexToKnobrig->trigger();
    clock.Advance(1000);
    QCOMPARE(f.SysexHeadTimer->interval(), interval);
    QList<int> sentAt, expected;
    while (f.UploadInProgress() && clock.Elapsed() < 20000) {
      clock.Advance(1);
      if (LogLines(f).size() > sentAt.size() + 1) sentAt << clock.Elapsed();
    }
    for (int k = 1; k <= 16; ++k) expected << 1000 + k * interval;
    QCOMPARE(sentAt, expected);
    QCOMPARE(LogLines(f).filter(QRegularExpression("^Sent ")).size(), 16);
  }

  void dumpRequestWaitsOneSecond() {
    TestWindows w;
    TForm1& f = *w.form;
    WindowClock clock(f);
    f.DeviceID->setValue(3);
    f.PatternNumber->setValue(10);
    ReceiverBuffer.byteCount = 530;
    ReceiverBuffer.blockCount = 2;
    f.ListBoxClick();
    f.RequestSysexDumpClick();
    f.RequestSysexDumpClick();
    QCOMPARE(f.BytesReceived->text(), QString("0"));
    QCOMPARE(ReceiverBuffer.blockCount, 0);
    QCOMPARE(LogLines(f), QStringList{"Requested Knobrig64E Bank Change to #10 from Device ID 03"});
    QVERIFY(!f.RequestSysexDump->isEnabled());
    clock.Advance(999);
    QCOMPARE(LogLines(f).size(), 1);
    clock.Advance(1);
    QCOMPARE(LogLines(f).size(), 2);
    QCOMPARE(LogLines(f)[1], QString("Requested Knobrig64E Bank from Device ID 03"));
    QVERIFY(!f.TransferInProgress());
    QVERIFY(!f.WaitTimer->isActive());
  }

  void closingDuringWaitOrUploadEndsIt_data() {
    QTest::addColumn<bool>("upload");
    QTest::addColumn<int>("closeAfterMs");
    QTest::newRow("upload wait") << true << 300;
    QTest::newRow("upload blocks") << true << 1100;
    QTest::newRow("request wait") << false << 300;
  }

  void closingDuringWaitOrUploadEndsIt() {
    QFETCH(bool, upload);
    QFETCH(int, closeAfterMs);
    TestWindows w;
    TForm1& f = *w.form;
    WindowClock clock(f);
    f.SysexSendSpeed->setValue(50);
    f.show();
    f.ListBoxClick();
    if (upload) f.SendSysexToKnobrig->trigger();
    else f.RequestSysexDumpClick();
    clock.Advance(closeAfterMs);
    f.close();
    const int lines = f.ListBox->count();
    clock.Advance(1300);
    QCoreApplication::processEvents();
    QCOMPARE(f.ListBox->count(), lines);
    QVERIFY(!f.WaitTimer->isActive());
    QVERIFY(!f.SysexHeadTimer->isActive());
    QVERIFY(!f.TransferInProgress());
    QCOMPARE(ProgramSettings().value("BLOCK_DELAY").toString(), QString("50"));
  }

  void receivedDumpInPiecesIsTakenOver() {
    TestWindows w;
    TForm1& f = *w.form;
    f.ListBoxClick();
    const QByteArray dump = DefaultDump();
    FeedInPieces(f, dump, 100);
    const QStringList log = LogLines(f);
    QCOMPARE(log.size(), 17);
    QCOMPARE(log[15], QString("Received SysEx block #16 from device 00 with 265 bytes in Knobrig64E format (@0x0f00)"));
    QCOMPARE(log[16], QString("Copied SysEx Dump to Configuration Structure"));
    QCOMPARE(BankImage.bytes[0x040], uint8_t(0x21));
    QCOMPARE(f.BytesReceived->text(), QString("4240"));
    QCOMPARE(f.BlocksReceived->text(), QString("16"));

    // A second dump without a reset is appended and the decoder rejects the 32 blocks.
    FeedInPieces(f, DefaultDump(), 2048);
    QCOMPARE(LogLines(f).last(), QString("ERROR: Dump data not taken due to previous error(s)!"));
    QCOMPARE(f.BlocksReceived->text(), QString("32"));
  }

  // A box on a bus with a running clock: clock bytes in every block, one where a piece begins.
  void dumpWithClockBytesIsTakenOver() {
    TestWindows w;
    TForm1& f = *w.form;
    f.ListBoxClick();
    const QByteArray dump = DefaultDump();
    QByteArray clocked;
    for (int k = 0; k < 16; ++k) clocked += dump.mid(265 * k, 265).insert(9 + 11 * k, '\xF8') + '\xF8';
    f.MidiIn1SysEx(clocked.left(1000));
    f.MidiIn1SysEx('\xF8' + clocked.mid(1000));
    QCOMPARE(LogLines(f).last(), QString("Copied SysEx Dump to Configuration Structure"));
    QCOMPARE(BankImage.bytes[0x040], uint8_t(0x21));
    QCOMPARE(f.BytesReceived->text(), QString("4240"));
  }

  void rejectedDumpLeavesTheBank() {
    TestWindows w;
    TForm1& f = *w.form;
    const auto before = BankImage.bytes;
    f.ListBoxClick();
    f.MidiIn1SysEx(DefaultDump(7));
    const QStringList log = LogLines(f);
    QVERIFY(log.filter(QRegularExpression("^ERROR: checksum mismatch in block #8 \\(actual: [0-9A-F]{2}, expected: [0-9A-F]{2}\\)$")).size() == 1);
    QCOMPARE(log.last(), QString("ERROR: Dump data not taken due to previous error(s)!"));
    QVERIFY(BankImage.bytes == before);
    QCOMPARE(f.SendType->text(), QString("Editor Dump"));
  }

  void counterClicksResetTheCollection() {
    TestWindows w;
    TForm1& f = *w.form;
    f.show();
    const QByteArray dump = DefaultDump();
    for (QLabel* label : {f.BytesReceived, f.BlocksReceived, f.Label24, f.Label17}) {
      f.MidiIn1SysEx(dump.left(530));
      QCOMPARE(f.BlocksReceived->text(), QString("2"));
      f.MidiIn1SysEx(dump.mid(530, 100));  // a block in progress
      QTest::mouseClick(label, Qt::LeftButton);
      QCOMPARE(f.BytesReceived->text(), QString("0"));
      QCOMPARE(f.BlocksReceived->text(), QString("0"));
      f.MidiIn1SysEx(dump.mid(630, 165));  // ... goes on
      QCOMPARE(f.BlocksReceived->text(), QString("1"));
      f.ResetReceiverBuffer();
    }
  }

  void statusWithoutPorts() {
    TestWindows w;
    TForm1& f = *w.form;
    QCOMPARE(f.StatusLabel->text(), QString("No MIDI IN Port Selected"));
    QCOMPARE(TextColour(f.StatusLabel), QString("#ff0000"));
    QVERIFY(f.MIDIInComboBox->isEnabled());
    QVERIFY(f.MIDIOutComboBox->isEnabled());
    QVERIFY(!f.SlowSendToKnobrig->isEnabled());
    f.SendSysexToKnobrig->trigger();
    // Sending needs both ports: the status keeps naming the missing one.
    QCOMPARE(f.StatusLabel->text(), QString("No MIDI IN Port Selected"));
    QVERIFY(!f.SlowSendToKnobrig->isEnabled());
    f.CancelTransfer();
  }
};

QTEST_MAIN(TransferWindowTest)
#include "transfer_window_test.moc"
