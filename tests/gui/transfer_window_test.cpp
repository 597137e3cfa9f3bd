// The transfer page without a box: what is logged, counted and enabled, and when.
#include <QComboBox>
#include <QLineEdit>
#include <QLabel>
#include "platform/message_log_view.h"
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
#include "app/edit_history.h"
#include "app/transfer_cancel.h"

namespace {

// The default bank as a dump of 16 blocks of 265 bytes, 4240 in all. Byte 0x040 is changed to
// 0x21, so that a bank taken over from this dump can be told from an untouched default one. A
// block number from 0 spoils that block's checksum; -1 leaves the dump as encoded.
QByteArray DefaultDump(int checksumFaultBlock = -1) {
  bank::BankImage im = bank::DefaultBankImage();
  im.bytes[0x040] = 0x21;
  QByteArray d = DumpBytes(im);
  // The checksum is the last byte but one of a block: for block 7 that is byte 265 * 7 + 263 =
  // 2118. The mask keeps it a 7-bit data byte, so 0x7F turns into 0x00 and not into a status byte.
  if (checksumFaultBlock >= 0) d[265 * checksumFaultBlock + 263] = char((d[265 * checksumFaultBlock + 263] + 1) & 0x7F);
  return d;
}

// The last piece may be shorter: 4240 bytes in pieces of 100 are 42 full ones and one of 40.
// `piece` must be above 0, or the loop does not end.
void FeedInPieces(TForm1& f, const QByteArray& bytes, int piece) {
  for (int at = 0; at < bytes.size(); at += piece) f.MidiIn1SysEx(bytes.mid(at, piece));
}

}  // namespace

// Each test builds its own window, calls its handlers or clicks its buttons, and reads the log,
// counters and timers. Time passes through WindowClock where a test needs it, so limits can be
// tested to the millisecond. BankImage, SendBuffer and ReceiverBuffer are read without going
// through the form.
class TransferWindowTest : public QObject {
  Q_OBJECT

 private slots:
  // Runs before each data row as well. A window stores settings when it closes, as the block delay
  // below shows, and the next test must not start from them.
  void init() { StoreSettings({}); }

  void uploadWithoutPortsLogsAndCountsDown() {
    TestWindows w;
    TForm1& f = *w.form;
    WindowClock clock(f);
    f.DeviceID->setValue(5);
    f.PatternNumber->setValue(64);
    f.SysexSendSpeed->setValue(1000);
    // The line counts in these tests start from this click, so it comes before the action under
    // test.
    f.ListBoxClick();
    f.SendSysexToKnobrig->trigger();
    f.SendSysexToKnobrig->trigger();  // a second start while the first runs does nothing
    QCOMPARE(LogLines(f), QStringList{"Requested Knobrig64E Bank Change to #64 from Device ID 05"});
    QCOMPARE(f.StatusLabel->text(), QString("No MIDI IN Port Selected"));  // the ports come first

    // Stops one millisecond short of the second and then crosses it, which pins the moment when
    // the wait hands over to the block timer. The handover itself logs nothing.
    clock.Advance(999);
    QVERIFY(f.WaitTimer->isActive());
    QVERIFY(!f.SysexHeadTimer->isActive());
    clock.Advance(1);
    QVERIFY(!f.WaitTimer->isActive());
    QVERIFY(f.SysexHeadTimer->isActive());
    QCOMPARE(LogLines(f).size(), 1);
    for (int k = 0; k < 16; ++k) {
      // Before block k leaves, the log holds the bank change line and k block lines.
      clock.Advance(999);
      QCOMPARE(LogLines(f).size(), k + 1);
      clock.Advance(1);
      QCOMPARE(LogLines(f).last(), QString::fromStdString(bank::Format(
                                       "Sent 265 bytes to Knobrig64E with device ID 05 (@0x%04x)", k * 256)));
      // The counters run down with each block, from 3975 bytes and 15 blocks after the first to
      // 265 and 1 after the fifteenth. The last block sets them back to the totals instead of to
      // 0.
      QCOMPARE(f.BytesToSend->text(), QString::number(k == 15 ? 4240 : 4240 - 265 * (k + 1)));
      QCOMPARE(f.BlocksToSend->text(), QString::number(k == 15 ? 16 : 15 - k));
    }
    QCOMPARE(LogLines(f).size(), 17);
    QVERIFY(!f.SysexHeadTimer->isActive());
    QVERIFY(!f.UploadInProgress());
    // Byte 5 of each block carries the device ID in its upper four bits, here the 5 set above.
    for (int k = 0; k < 16; ++k) QCOMPARE(SendBuffer.data[265 * k + 5], uint8_t(0x54));
  }

  // Block k leaves k intervals after the one-second wait, and the timer is set to the interval.
  void delayIsTheTickInterval_data() {
    QTest::addColumn<int>("delay");
    QTest::addColumn<int>("interval");
    QTest::newRow("750 ms") << 750 << 750;
    QTest::newRow("1 ms") << 1 << 1;
    // A delay of 0 still runs on a timer of 1 ms, so the blocks leave one by one, from 1001 to
    // 1016 ms.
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
    // The limit ends the loop if an upload hangs. The slowest row needs 1000 + 16 * 750 = 13000 ms
    // and stays well below it.
    while (f.UploadInProgress() && clock.Elapsed() < 20000) {
      clock.Advance(1);
      // One line belongs to the bank change, so a further line beyond the blocks already noted
      // means that a block has just left.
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
    // Left over from an earlier dump of two blocks, 2 * 265 bytes, so that the reset by the
    // request can be seen.
    ReceiverBuffer.byteCount = 530;
    ReceiverBuffer.blockCount = 2;
    f.ListBoxClick();
    f.RequestSysexDumpClick();
    // A second click during the wait must not ask twice; the log below holds a single line.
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
    // The request runs until the dump is in; that ends it without another word.
    QVERIFY(f.TransferInProgress());
    // The same timer now serves the request itself: after the one-second wait it measures how long
    // the box stays silent.
    QVERIFY(f.WaitTimer->isActive());
    clock.Advance(100);
    FeedInPieces(f, DefaultDump(), 265);
    QCOMPARE(LogLines(f).last(), QString("Copied SysEx Dump to Configuration Structure"));
    QVERIFY(!f.TransferInProgress());
    QVERIFY(!f.WaitTimer->isActive());
    // Longer than the five seconds of silence that would be reported, so a timer left running
    // would show as an ERROR line.
    clock.Advance(6000);
    QCOMPARE(LogLines(f).filter("ERROR").size(), 0);
  }

  // A box that does not dump, or stops half way, is told after five seconds of silence.
  void dumpRequestTimesOut_data() {
    QTest::addColumn<int>("blocks");  // that arrive, 2 s after the request
    QTest::addColumn<QString>("line");
    QTest::newRow("silent box") << 0 << "ERROR: no dump from the box within 5 seconds of the request";
    QTest::newRow("dump breaks off") << 3 << "ERROR: dump not complete, 3 of 16 blocks came and then nothing for 5 seconds";
  }
  void dumpRequestTimesOut() {
    QFETCH(int, blocks);
    QFETCH(QString, line);
    TestWindows w;
    TForm1& f = *w.form;
    WindowClock clock(f);
    const auto before = BankImage.bytes;
    f.ListBoxClick();
    f.RequestSysexDumpClick();
    clock.Advance(1000 + 2000);
    if (blocks > 0) f.MidiIn1SysEx(DefaultDump().left(265 * blocks));
    // Silence counts from the last sign of life: from the blocks at 3000 ms if some came,
    // otherwise from the request at 1000 ms, which is 2000 ms back.
    const int silentFrom = clock.Elapsed() - (blocks > 0 ? 0 : 2000);
    // Moves to one millisecond before the limit: 2999 ms on for the silent box, which has been
    // quiet for 2000 already, and 4999 ms for the dump that broke off.
    clock.Advance(silentFrom + 4999 - clock.Elapsed());
    QVERIFY(f.TransferInProgress());
    QCOMPARE(LogLines(f).filter("ERROR").size(), 0);
    clock.Advance(1);
    QCOMPARE(LogLines(f).last(), line);
    // Two request lines, one per block received and the error: 3 lines for the silent box, 6 after
    // three blocks.
    QCOMPARE(LogLines(f).size(), 2 + blocks + 1);
    QVERIFY(!f.TransferInProgress());
    QVERIFY(!f.WaitTimer->isActive());
    // Blocks of an incomplete dump do not reach the bank.
    QVERIFY(BankImage.bytes == before);
  }

  // One line after the upload says how the box answered its blocks.
  void uploadSummaryCountsTheBoxsReplies_data() {
    QTest::addColumn<int>("acks");
    QTest::addColumn<int>("errorAt");  // block answered with an error instead, -1: none
    QTest::addColumn<QString>("summary");
    QTest::addColumn<int>("after");    // ms from the last block to the summary
    QTest::addColumn<int>("byte6");    // of each reply: 04 names the block command; a box may send 00
    QTest::addColumn<int>("device");   // that answers; the window addresses device 0
    QTest::newRow("all acknowledged") << 16 << -1
                                      << "Upload of 16 blocks: 16 acknowledge replies and 0 error replies from the box" << 0
                                      << 4 << 0;
    QTest::newRow("all acknowledged, byte 6 zero")
        << 16 << -1 << "Upload of 16 blocks: 16 acknowledge replies and 0 error replies from the box" << 0 << 0 << 0;
    QTest::newRow("one refused") << 16 << 9
                                 << "Upload of 16 blocks: 15 acknowledge replies and 1 error reply from the box" << 0
                                 << 0 << 0;
    QTest::newRow("box gone after block 4")
        << 4 << -1 << "Upload of 16 blocks: 4 acknowledge replies and 0 error replies from the box" << 2000 << 4 << 0;
    QTest::newRow("silent box") << 0 << -1 << "Upload of 16 blocks: no reply from the box" << 2000 << 4 << 0;
    // Replies from a device that was not addressed are counted apart and do not end the wait for
    // the box, so the summary takes the full 2000 ms.
    QTest::newRow("only another box answers")
        << 16 << -1 << "Upload of 16 blocks: no reply from the box and 16 replies from device 5, which was not addressed"
        << 2000 << 0 << 5;
  }
  void uploadSummaryCountsTheBoxsReplies() {
    QFETCH(int, acks);
    QFETCH(int, errorAt);
    QFETCH(QString, summary);
    QFETCH(int, after);
    QFETCH(int, byte6);
    QFETCH(int, device);
    TestWindows w;
    TForm1& f = *w.form;
    WindowClock clock(f);
    f.SysexSendSpeed->setValue(20);
    f.ListBoxClick();
    f.SendSysexToKnobrig->trigger();
    clock.Advance(1000);
    // Comes before the first block and must not be counted: the full row still says 16 replies,
    // and the silent box still says none. The length is given because the message holds zero
    // bytes, which would end a plain string.
    f.MidiIn1SysEx(QByteArray("\xF0\x00\x00\x7E\x45\x0F\x08\x00\xF7", 9));  // the bank change's, no block's
    for (int k = 0; k < 16; ++k) {
      clock.Advance(20);
      // The device sits in the upper four bits and the kind of reply in the lower ones: an
      // acknowledgement from device 5 is 0x5F, an error from device 0 is 0x0E.
      const char command = char((device << 4) | (k == errorAt ? 0x0E : 0x0F));
      // With `acks` at 4, blocks 0 to 3 are answered and the rest meet silence. Each reply names
      // its block by number.
      if (k < acks) f.MidiIn1SysEx(QByteArray("\xF0\x00\x00\x7E\x45", 5) + command + char(byte6) + char(k) + '\xF7');
    }
    // With all 16 replies in, the summary is already logged at this point; with any missing, it
    // follows 2000 ms later. The loop below gives up after 5000 ms, so a missing summary fails the
    // test instead of hanging it.
    const int lastBlock = clock.Elapsed();
    // The transfer ends with the last block, even while the summary still waits for replies.
    QVERIFY(!f.TransferInProgress());
    // Compared with each other and not with true, because without ports sending stays disabled.
    QVERIFY(f.SlowSendToKnobrig->isEnabled() == f.RequestSysexDump->isEnabled());
    while (!LogLines(f).last().startsWith("Upload of") && clock.Elapsed() < lastBlock + 5000) clock.Advance(1);
    QCOMPARE(LogLines(f).last(), summary);
    QCOMPARE(clock.Elapsed() - lastBlock, after);
    QCOMPARE(LogLines(f).filter("Upload of").size(), 1);
    QVERIFY(!f.WaitTimer->isActive());
  }

  // "Cancel" stops after the block that has left, says so once, and leaves the bank as it is.
  void cancelStopsWhereTheTransferStands_data() {
    QTest::addColumn<bool>("upload");
    QTest::addColumn<int>("cancelAt");  // ms after the start
    QTest::addColumn<int>("sent");      // messages on the wire by then
    QTest::addColumn<QString>("line");
    QTest::newRow("upload, bank change wait") << true << 500 << 1 << "Upload cancelled after 0 of 16 blocks";
    // With 50 ms between blocks, three have left at 1050, 1100 and 1150 ms, and the cancel falls
    // at 1160, before the fourth. The bank change makes it four messages on the wire.
    QTest::newRow("upload, three blocks out") << true << 1000 + 3 * 50 + 10 << 4 << "Upload cancelled after 3 of 16 blocks";
    QTest::newRow("request, bank change wait") << false << 500 << 1 << "Dump request cancelled";
    QTest::newRow("request, dump awaited") << false << 1500 << 2
                                           << "Dump request cancelled, a dump that still comes is not taken over";
  }
  void cancelStopsWhereTheTransferStands() {
    QFETCH(bool, upload);
    QFETCH(int, cancelAt);
    QFETCH(int, sent);
    QFETCH(QString, line);
    // Input ports come first, output ports second. The names are seen from the box, so the
    // window's MIDI OUT port is the one called "Box:in".
    TestWindows w({{"Box:out"}, {"Box:in"}});
    TForm1& f = *w.form;
    WindowClock clock(f);
    // Index 1 is the single port in each list. Both must be chosen before the send buttons can be
    // clicked.
    f.MIDIInComboBox->setCurrentIndex(1);
    f.MIDIOutComboBox->setCurrentIndex(1);
    f.MIDIOutComboBoxChange();
    f.SysexSendSpeed->setValue(50);
    f.show();
    // An edit that has not been sent, so the history counts as modified. A cancelled upload must
    // leave it so.
    f.BankNameEdit->setText("Not Sent Yet");
    QCoreApplication::processEvents();
    QVERIFY(f.History->Modified());
    QVERIFY(!f.CancelButton->isVisible());
    f.ListBoxClick();
    if (upload) QTest::mouseClick(f.SlowSendToKnobrig, Qt::LeftButton);
    else QTest::mouseClick(f.RequestSysexDump, Qt::LeftButton);
    const auto before = BankImage.bytes;  // as the upload encoded it
    clock.Advance(cancelAt);
    QVERIFY(f.CancelButton->isVisible());
    QCOMPARE(int(w.out().wire.size()), sent);
    const int logged = LogLines(f).size();
    QTest::mouseClick(f.CancelButton, Qt::LeftButton);
    QCOMPARE(LogLines(f).size(), logged + 1);
    QCOMPARE(LogLines(f).last(), line);
    QVERIFY(!f.CancelButton->isVisible());
    QVERIFY(!f.TransferInProgress());
    QVERIFY(!f.WaitTimer->isActive() && !f.SysexHeadTimer->isActive());
    QCOMPARE(f.StatusLabel->text(), QString("Ready for data transfer"));
    QVERIFY(f.SlowSendToKnobrig->isEnabled() && f.RequestSysexDump->isEnabled());
    QCOMPARE(f.BytesToSend->text(), QString("4240"));  // the totals again, as after the last block
    QCOMPARE(f.BlocksToSend->text(), QString("16"));
    // Time enough for the rest of the wait and for the blocks not yet sent, 13 * 50 = 650 ms after
    // three: anything still scheduled would reach the wire or the log.
    clock.Advance(3000);
    QCOMPARE(int(w.out().wire.size()), sent);
    QCOMPARE(LogLines(f).size(), logged + 1);
    if (upload) {
      QVERIFY(BankImage.bytes == before);
      QVERIFY(f.History->Modified());  // not counted as sent either
      return;
    }
    // The box's dump, were it already on its way, is left as it came; before the request left,
    // a dump is the box's own, taken over as ever.
    w.in().Receive(DefaultDump());
    // `sent` tells the two request rows apart: 2 means that the dump request itself had left
    // before the cancel, 1 that just the bank change had.
    QCOMPARE(LogLines(f).last(), QString(sent == 2 ? "Dump of a cancelled request not taken over"
                                                   : "Copied SysEx Dump to Configuration Structure"));
    if (sent == 2) QVERIFY(BankImage.bytes == before);
  }

  // A port that the MIDI system reports gone: an ERROR line instead of "Sent", the transfer ends,
  // and the status line shows the port as not ready.
  void deadOutputPortIsTold_data() {
    QTest::addColumn<bool>("upload");
    QTest::addColumn<int>("goneAt");  // ms after the start
    QTest::addColumn<int>("sent");
    QTest::addColumn<QString>("line");
    QTest::newRow("upload, before the bank change")
        << true << 0 << 0 << "ERROR: MIDI OUT Port 'Box:in' is gone, nothing sent - upload stopped after 0 of 16 blocks";
    QTest::newRow("upload, after three blocks")
        << true << 1000 + 3 * 50 + 10 << 4
        << "ERROR: MIDI OUT Port 'Box:in' is gone, nothing sent - upload stopped after 3 of 16 blocks";
    QTest::newRow("request, before the dump request")
        << false << 500 << 1 << "ERROR: MIDI OUT Port 'Box:in' is gone, nothing sent - dump request stopped";
  }
  void deadOutputPortIsTold() {
    QFETCH(bool, upload);
    QFETCH(int, goneAt);
    QFETCH(int, sent);
    QFETCH(QString, line);
    TestWindows w({{"Box:out"}, {"Box:in"}});
    TForm1& f = *w.form;
    WindowClock clock(f);
    f.MIDIInComboBox->setCurrentIndex(1);
    f.MIDIOutComboBox->setCurrentIndex(1);
    f.MIDIOutComboBoxChange();
    f.SysexSendSpeed->setValue(50);
    f.ListBoxClick();
    // Takes the port away before the start, so that already the bank change fails. In the other
    // rows it goes at `goneAt`, between two messages.
    if (goneAt == 0) w.midi.outputs.clear();
    if (upload) f.SendSysexToKnobrig->trigger();
    else f.RequestSysexDumpClick();
    clock.Advance(goneAt);
    w.midi.outputs.clear();
    // Long enough for the next message to come due, which is when the loss is noticed: the fourth
    // block at 1200 ms, or the dump request at 1000.
    clock.Advance(1000);
    QCOMPARE(int(w.out().wire.size()), sent);
    QCOMPARE(LogLines(f).last(), line);
    QCOMPARE(LogLines(f).filter("ERROR").size(), 1);
    // The bank change is on the wire but is not logged as "Sent", so 4 messages give 3 lines. With
    // nothing sent the count is held at 0.
    QCOMPARE(LogLines(f).filter("Sent ").size(), std::max(sent - 1, 0));
    QVERIFY(!f.TransferInProgress());
    QVERIFY(!f.WaitTimer->isActive() && !f.SysexHeadTimer->isActive());
    QCOMPARE(f.StatusLabel->text(), QString("MIDI OUT Port not ready!"));
    QVERIFY(!f.SlowSendToKnobrig->isEnabled() && !f.RequestSysexDump->isEnabled());
    // Outlasts both the five-second limit for a dump and the two seconds before an upload summary,
    // so neither may follow the error.
    clock.Advance(8000);
    QCOMPARE(LogLines(f).last(), line);  // and nothing after it
  }

  void closingDuringWaitOrUploadEndsIt_data() {
    QTest::addColumn<bool>("upload");
    QTest::addColumn<int>("closeAfterMs");
    QTest::newRow("upload wait") << true << 300;
    // At 1100 ms the wait is over and, at 50 ms per block, the upload is in the middle of its
    // blocks.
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
    // Passes the moments when the transfer would have gone on: the end of the wait after 700 ms,
    // or the next block after 50.
    clock.Advance(1300);
    QCoreApplication::processEvents();
    QCOMPARE(f.ListBox->count(), lines);
    QVERIFY(!f.WaitTimer->isActive());
    QVERIFY(!f.SysexHeadTimer->isActive());
    QVERIFY(!f.TransferInProgress());
    // Closing in the middle of a transfer still stores the settings.
    QCOMPARE(ProgramSettings().value("BLOCK_DELAY").toString(), QString("50"));
  }

  void receivedDumpInPiecesIsTakenOver() {
    TestWindows w;
    TForm1& f = *w.form;
    f.ListBoxClick();
    const QByteArray dump = DefaultDump();
    // Pieces of 100 bytes do not line up with blocks of 265, so each block is spread over three or
    // four calls and has to be joined again.
    FeedInPieces(f, dump, 100);
    const QStringList log = LogLines(f);
    // One line per block and one for the result.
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
    // Block k gets a clock byte at offset 9 + 11 * k, from 9 in the first to 174 in the last, and
    // one more behind its end. That makes 267 bytes per block.
    for (int k = 0; k < 16; ++k) clocked += dump.mid(265 * k, 265).insert(9 + 11 * k, '\xF8') + '\xF8';
    // The cut falls inside the fourth block, which runs from byte 801 to 1067 here.
    f.MidiIn1SysEx(clocked.left(1000));
    f.MidiIn1SysEx('\xF8' + clocked.mid(1000));
    QCOMPARE(LogLines(f).last(), QString("Copied SysEx Dump to Configuration Structure"));
    QCOMPARE(BankImage.bytes[0x040], uint8_t(0x21));
    // The clock bytes are not counted: 4240 is the size of the dump without them.
    QCOMPARE(f.BytesReceived->text(), QString("4240"));
  }

  void rejectedDumpLeavesTheBank() {
    TestWindows w;
    TForm1& f = *w.form;
    const auto before = BankImage.bytes;
    f.ListBoxClick();
    // Blocks count from 0 here and from 1 in the log, so a fault in block 7 is reported as #8.
    f.MidiIn1SysEx(DefaultDump(7));
    const QStringList log = LogLines(f);
    // Exactly one block may be faulted. The pattern leaves the two checksum values open, as they
    // follow from the bank's contents.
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
      // The first 100 bytes of the third block, which are not counted until the block is complete.
      f.MidiIn1SysEx(dump.mid(530, 100));  // a block in progress
      QTest::mouseClick(label, Qt::LeftButton);
      QCOMPARE(f.BytesReceived->text(), QString("0"));
      QCOMPARE(f.BlocksReceived->text(), QString("0"));
      // The missing 165 bytes complete the block begun before the click. It counts as the first
      // one, so the click clears the finished blocks but keeps the one being received.
      f.MidiIn1SysEx(dump.mid(630, 165));  // ... goes on
      QCOMPARE(f.BlocksReceived->text(), QString("1"));
      // Brings the counts back to 0, so that the next label starts from the same state.
      f.ResetReceiverBuffer();
    }
  }

  void statusWithoutPorts() {
    TestWindows w;
    TForm1& f = *w.form;
    QCOMPARE(f.StatusLabel->text(), QString("No MIDI IN Port Selected"));
    QCOMPARE(StatusColourOf(f.StatusLabel), QString("red"));
    QVERIFY(f.MIDIInComboBox->isEnabled());
    QVERIFY(f.MIDIOutComboBox->isEnabled());
    QVERIFY(!f.SlowSendToKnobrig->isEnabled());
    f.SendSysexToKnobrig->trigger();
    // Sending needs both ports: the status keeps naming the missing one.
    QCOMPARE(f.StatusLabel->text(), QString("No MIDI IN Port Selected"));
    QVERIFY(!f.SlowSendToKnobrig->isEnabled());
    // The trigger starts an upload even without ports, and this test has no WindowClock to hold
    // the time, so the transfer is ended before the window goes.
    f.CancelTransfer();
  }
};

QTEST_MAIN(TransferWindowTest)
#include "transfer_window_test.moc"
