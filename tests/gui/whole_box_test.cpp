// "Back Up Box..." and "Restore Box..." on fake ports and a fake clock, against a box played by
// the test: what is written, retried, cancelled, confirmed and summed up, and what stays as it was.
#include <QComboBox>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <QThread>
#include <QtTest>
#include <functional>
#include <map>
#include <memory>
#include <set>

#include "app/module_state.h"
#include "app/whole_box.h"
#include "bank/default_bank.h"
#include "bank/dump_codec.h"
#include "platform/spin_edit.h"
#include "support/settings_store.h"
#include "support/test_windows.h"
#include "support/window_clock.h"

namespace {

bank::BankImage Named(int bank) {
  bank::BankImage im = bank::DefaultBankImage();
  im.setBankName(QString("Bank %1").arg(bank, 2, 10, QChar('0')).toStdString());
  im.bytes[0x100] = static_cast<uint8_t>(bank);
  return im;
}

// A box on the fake ports: answers each bank change and dump request as the box does, and each
// uploaded block with an acknowledge; `dumpFault` may spoil or withhold the dump of an attempt.
// Its replies name the command they answer in byte 6 (F0 00 00 7E 45 nF 04 vv F7), or hold 00
// there as in F0 00 00 7E 45 0F 00 05 F7.
struct PlayedBox {
  PlayedBox(FakeMidiIn& i, FakeMidiOut& o) : in(i), out(o) {}
  FakeMidiIn& in;
  FakeMidiOut& out;
  size_t seen = 0;
  int current = 0;
  bool zeroByte6 = false;
  int deviceId = 0;             // in the replies' command byte
  std::map<int, int> requests;  // dump requests per bank (1-based)
  std::map<int, int> blocksIn;  // blocks uploaded per bank
  std::set<int> refuseBlocksOf; // banks whose blocks get an error reply
  std::set<int> lastBlockUnansweredOf;  // banks whose 16th block gets no reply
  enum class Fault { None, BadChecksum, Silent };
  std::function<Fault(int bank, int attempt)> dumpFault = [](int, int) { return Fault::None; };

  void Serve() {
    while (seen < out.wire.size()) {
      const std::vector<uint8_t> m = out.wire[seen++];
      const int command = m.size() > 5 ? (m[5] & 0x0F) : -1;
      const int id = deviceId << 4;
      if (command == 0x8) {
        current = m[6];
        in.Receive({0xF0, 0x00, 0x00, 0x7E, 0x45, id | 0x0F, zeroByte6 ? 0 : 0x08, current, 0xF7});
      } else if (command == 0x5) {
        const int bank = current + 1;
        const Fault f = dumpFault(bank, ++requests[bank]);
        if (f == Fault::Silent) continue;
        QByteArray d = DumpBytes(Named(bank));
        if (f == Fault::BadChecksum) d[265 * 3 + 263] = char((d[265 * 3 + 263] + 1) & 0x7F);
        for (int k = 0; k < 16; ++k) in.Receive(d.mid(265 * k, 265));
      } else if (command == 0x4) {
        ++blocksIn[current + 1];
        if (m[6] == 15 && lastBlockUnansweredOf.count(current + 1)) continue;
        const int reply = refuseBlocksOf.count(current + 1) ? 0x0E : 0x0F;
        in.Receive({0xF0, 0x00, 0x00, 0x7E, 0x45, id | reply, zeroByte6 ? 0 : 0x04, m[6], 0xF7});
      }
    }
  }
};

// Moves the fake time on in steps of `step` ms, the box answering after each, until `done`.
void RunUntil(WindowClock& clock, PlayedBox& box, const std::function<bool()>& done, int limitMs = 400000) {
  for (int t = 0; t < limitMs && !done(); t += 5) {
    box.Serve();
    clock.Advance(5);
  }
  box.Serve();
}

// Runs a backup to its end. Its files are written on a thread of its own, in the disk's real time
// however fast the fake time moves; once the fake time is used up, it moves on only as real time
// passes, until the files are written.
void RunBackupToTheEnd(WindowClock& clock, PlayedBox& box, WholeBoxTransfer& wb) {
  RunUntil(clock, box, [&] { return !wb.Running(); });
  for (QDeadlineTimer disk(60000); wb.Running() && !disk.hasExpired();) {
    QThread::msleep(1);
    box.Serve();
    clock.Advance(5);
  }
}

// A backup's file of `bank` in `folder`, as the editor writes it.
void PutBank(const QString& folder, int bank) {
  QFile file(QDir(folder).filePath(QString("%1 - Bank %1.syx").arg(bank, 2, 10, QChar('0'))));
  QVERIFY(file.open(QIODevice::WriteOnly));
  file.write(DumpBytes(Named(bank)));
}

QStringList SyxFiles(const QString& folder) { return QDir(folder).entryList({"*.syx"}, QDir::Files, QDir::Name); }

void ChoosePorts(TForm1& f) {
  f.MIDIInComboBox->setCurrentIndex(1);
  f.MIDIOutComboBox->setCurrentIndex(1);
  f.MIDIOutComboBoxChange();
}

}  // namespace

class WholeBoxTest : public QObject {
  Q_OBJECT

 private slots:
  void init() { StoreSettings({}); }

  // 64 banks into 64 files, a bank that does not answer once is asked again, a bank whose dumps
  // are broken is skipped and its older file kept; the editor's bank is not touched.
  void backupSavesEachBankRetriesOnceAndLeavesTheEditorAlone() {
    TestWindows w(FakeMidiSystem({"Box"}, {"Box"}));
    TForm1& f = *w.form;
    ChoosePorts(f);
    WindowClock clock(f);
    QTemporaryDir dir;
    QFile old(dir.filePath("07 - Bank 07.syx"));
    QVERIFY(old.open(QIODevice::WriteOnly));
    old.write("the older backup");
    old.close();
    const bank::BankImage shownBefore = BankImage;
    const QByteArray sendBefore(reinterpret_cast<const char*>(SendBuffer.data.data()), 4240);
    const QString titleBefore = ShownTitle(f);

    PlayedBox box(w.in(), w.out());
    box.dumpFault = [](int bank, int attempt) {
      if (bank == 7) return PlayedBox::Fault::BadChecksum;
      if (bank == 3 && attempt == 1) return PlayedBox::Fault::Silent;
      return PlayedBox::Fault::None;
    };
    WholeBoxTransfer& wb = *f.WholeBox;
    QVERIFY(wb.BackUpButton->isEnabled());
    wb.chooseFolder = [&](const QString&) { return dir.path(); };
    wb.BackUpButton->click();
    QVERIFY(wb.Running());
    QVERIFY(!f.RequestSysexDump->isEnabled());  // one transfer at a time
    QVERIFY(!wb.BackUpButton->isEnabled());

    // Half way: the bar shows the bank asked for and the name just received.
    RunUntil(clock, box, [&] { return box.requests.count(33) > 0; });
    QCOMPARE(wb.Progress->format(), QString("Bank 34 of 64"));
    QCOMPARE(wb.Progress->value(), 33);
    QCOMPARE(wb.Progress->maximum(), 64);
    QCOMPARE(wb.ProgressText->text(), QString("Asking the box for bank 34 - received \"Bank 33\""));

    RunBackupToTheEnd(clock, box, wb);
    QVERIFY(!wb.Running());
    QCOMPARE(box.requests[3], 2);
    QCOMPARE(box.requests[7], 2);
    QCOMPARE(box.requests[8], 1);
    const QStringList files = SyxFiles(dir.path());
    QCOMPARE(files.size(), 64);
    QCOMPARE(files.first(), QString("01 - Bank 01.syx"));
    QCOMPARE(files.last(), QString("64 - Bank 64.syx"));
    QCOMPARE(ReadFileBytes(dir.filePath("07 - Bank 07.syx")), QByteArray("the older backup"));
    QCOMPARE(ReadFileBytes(dir.filePath("12 - Bank 12.syx")), DumpBytes(Named(12)));

    const QStringList log = LogLines(f);
    QVERIFY(log.contains("Backup: bank 03: no dump within 5 seconds; asking once more"));
    QVERIFY(log.contains("Backup: bank 07: the dump was rejected; asking once more"));
    QVERIFY(log.contains("Backup: bank 07 skipped: the dump was rejected"));
    const QString summary = QString("Backup finished: 63 banks saved in '%1'; failed: bank 7").arg(dir.path());
    QCOMPARE(log.last(), summary);
    QCOMPARE(wb.ProgressText->text(), summary);

    QVERIFY(BankImage.bytes == shownBefore.bytes);
    QCOMPARE(QByteArray(reinterpret_cast<const char*>(SendBuffer.data.data()), 4240), sendBefore);
    QCOMPARE(ShownTitle(f), titleBefore);
    QVERIFY(f.RequestSysexDump->isEnabled());
    QVERIFY(wb.BackUpButton->isEnabled());
  }

  void cancelStopsAfterTheBankUnderWay() {
    TestWindows w(FakeMidiSystem({"Box"}, {"Box"}));
    TForm1& f = *w.form;
    ChoosePorts(f);
    WindowClock clock(f);
    QTemporaryDir dir;
    PlayedBox box(w.in(), w.out());
    WholeBoxTransfer& wb = *f.WholeBox;
    wb.StartBackup(dir.path());
    RunUntil(clock, box, [&] { return wb.Progress->format() == "Bank 10 of 64"; });
    wb.CancelButton->click();
    QVERIFY(!wb.CancelButton->isEnabled());
    RunBackupToTheEnd(clock, box, wb);
    QCOMPARE(SyxFiles(dir.path()).size(), 10);
    QCOMPARE(SyxFiles(dir.path()).last(), QString("10 - Bank 10.syx"));
    QCOMPARE(box.requests.count(11), size_t(0));
    QCOMPARE(LogLines(f).last(), QString("Backup cancelled after 10 of 64 banks: 10 banks saved in '%1'").arg(dir.path()));
  }

  void restoreAsksOnceThenUploadsEachBankToItsNumber_data() {
    QTest::addColumn<bool>("zeroByte6");
    QTest::newRow("replies name the command") << false;
    QTest::newRow("replies hold 00 in byte 6") << true;
  }

  // The list is shown before anything is sent; each bank goes to its number; the summary names the
  // banks the box acknowledged, every block of them.
  void restoreAsksOnceThenUploadsEachBankToItsNumber() {
    QFETCH(bool, zeroByte6);
    TestWindows w(FakeMidiSystem({"Box"}, {"Box"}));
    TForm1& f = *w.form;
    ChoosePorts(f);
    f.SysexSendSpeed->setValue(10);
    WindowClock clock(f);
    QTemporaryDir dir;
    for (int bank : {2, 5, 9}) PutBank(dir.path(), bank);
    QFile junk(dir.filePath("notes.syx"));
    QVERIFY(junk.open(QIODevice::WriteOnly));
    junk.write("no bank");
    junk.close();

    PlayedBox box(w.in(), w.out());
    box.zeroByte6 = zeroByte6;
    box.refuseBlocksOf = {5};
    box.lastBlockUnansweredOf = {9};
    WholeBoxTransfer& wb = *f.WholeBox;
    wb.chooseFolder = [&](const QString&) { return dir.path(); };
    QString asked;
    QStringList shown;
    bool answer = false;
    wb.confirmRestore = [&](const QString& q, const QStringList& plan) {
      asked = q;
      shown = plan;
      return answer;
    };
    wb.RestoreButton->click();
    QCOMPARE(asked, QString("Write 3 banks to the box, over what it holds?"));
    QCOMPARE(shown, (QStringList{"bank 02 <- \"Bank 02\" from '02 - Bank 02.syx'",
                                 "bank 05 <- \"Bank 05\" from '05 - Bank 05.syx'",
                                 "bank 09 <- \"Bank 09\" from '09 - Bank 09.syx'"}));
    QVERIFY(!wb.Running());
    QVERIFY(w.out().wire.empty());

    answer = true;
    wb.RestoreButton->click();
    QVERIFY(wb.Running());
    QCOMPARE(wb.ProgressText->text(), QString("Sending \"Bank 02\" to bank 2"));
    RunUntil(clock, box, [&] { return !wb.Running(); });
    QCOMPARE(box.blocksIn, (std::map<int, int>{{2, 16}, {5, 16}, {9, 16}}));
    std::vector<int> changes;
    for (const auto& m : w.out().wire)
      if ((m[5] & 0x0F) == 0x8) changes.push_back(m[6] + 1);
    QCOMPARE(changes, (std::vector<int>{2, 5, 9}));
    const QStringList log = LogLines(f);
    // Each bank's line counts what the upload's summary above it counts: the replies to the blocks.
    const int two = log.indexOf("Restore: bank 02 sent; the box answered with 16 acknowledges and 0 errors");
    QVERIFY(two > 0);
    QCOMPARE(log[two - 1], QString("Upload of 16 blocks: 16 acknowledge replies and 0 error replies from the box"));
    const int five = log.indexOf("Restore: bank 05 sent; the box answered with 0 acknowledges and 16 errors");
    QVERIFY(five > 0);
    QCOMPARE(log[five - 1], QString("Upload of 16 blocks: 0 acknowledge replies and 16 error replies from the box"));
    QVERIFY(log.contains("Restore: bank 09 sent; the box answered with 15 acknowledges and 0 errors; only 15 of 16 "
                         "blocks acknowledged"));
    QCOMPARE(log.last(), QString("Restore finished: 3 banks sent; the box acknowledged bank 2; error replies for 5; not "
                                 "every block acknowledged for 9 (15 of 16 blocks)"));
  }

  // Replies of a box with another device ID are not the addressed box's.
  void restoreCountsOnlyTheAddressedBox() {
    TestWindows w(FakeMidiSystem({"Box"}, {"Box"}));
    TForm1& f = *w.form;
    ChoosePorts(f);
    f.SysexSendSpeed->setValue(10);
    WindowClock clock(f);
    QTemporaryDir dir;
    PutBank(dir.path(), 3);
    PlayedBox box(w.in(), w.out());
    box.zeroByte6 = true;
    box.deviceId = 5;
    WholeBoxTransfer& wb = *f.WholeBox;
    wb.confirmRestore = [](const QString&, const QStringList&) { return true; };
    wb.StartRestore({dir.path()});
    RunUntil(clock, box, [&] { return !wb.Running(); });
    const QStringList log = LogLines(f);
    QVERIFY(log.contains("Upload of 16 blocks: no reply from the box and 16 replies from device 5, which was not addressed"));
    QCOMPARE(log.last(), QString("Restore finished: 1 bank sent; the box acknowledged none; no answer for 3"));
  }

  void runStopsWhenThePortGoes_data() {
    QTest::addColumn<bool>("backup");
    QTest::addColumn<bool>("jackStops");  // else the box is unplugged
    QTest::newRow("backup, box unplugged") << true << false;
    QTest::newRow("backup, JACK stops") << true << true;
    QTest::newRow("restore, box unplugged") << false << false;
    QTest::newRow("restore, JACK stops") << false << true;
  }

  // The box or the MIDI system gone at bank 5: the run stops within a second with one line naming
  // the port and a summary of what was done and what not.
  void runStopsWhenThePortGoes() {
    QFETCH(bool, backup);
    QFETCH(bool, jackStops);
    FakeMidiSystem system({"Box"}, {"Box"});
    system.jack = QStringList{"Box"};
    TestWindows w(system);
    TForm1& f = *w.form;
    ChoosePorts(f);
    f.SysexSendSpeed->setValue(10);
    WindowClock clock(f);
    QTemporaryDir dir;
    for (int bank = 1; bank <= 8 && !backup; ++bank) PutBank(dir.path(), bank);
    PlayedBox box(w.in(), w.out());
    WholeBoxTransfer& wb = *f.WholeBox;
    wb.confirmRestore = [](const QString&, const QStringList&) { return true; };
    if (backup) wb.StartBackup(dir.path());
    else wb.StartRestore({dir.path()});
    RunUntil(clock, box, [&] { return wb.Progress->format() == (backup ? "Bank 5 of 64" : "Bank 5 of 8"); });
    if (backup) {  // within the wait for the dump: nothing is being sent
      box.dumpFault = [](int, int) { return PlayedBox::Fault::Silent; };
      RunUntil(clock, box, [&] { return box.requests.count(5) > 0; });
    }
    const int sentBefore = static_cast<int>(w.out().wire.size());
    if (jackStops) {
      w.midi.StopJack();
    } else {
      w.midi.outputs.clear();
      w.midi.inputs.clear();
    }
    const QString gone = "ERROR: MIDI OUT Port 'Box' is gone";
    int waited = 0;
    for (; !LogLines(f).contains(gone) && waited < 10000; waited += 5) {
      box.Serve();
      clock.Advance(5);
      QCoreApplication::processEvents();
    }
    QVERIFY2(waited <= 1000, qPrintable(QString("stopped after %1 ms").arg(waited)));
    // A backup's last files are still written, in the disk's time, before its summary.
    for (QDeadlineTimer disk(60000); wb.Running() && !disk.hasExpired();) QThread::msleep(1), clock.Advance(5);
    QVERIFY(!wb.Running());
    QVERIFY(static_cast<int>(w.out().wire.size()) <= sentBefore + 1);
    const QStringList log = LogLines(f);
    QVERIFY2(log.contains(gone), qPrintable(log.mid(log.size() - 5).join("\n")));
    QCOMPARE(log.count(gone), 1);
    if (backup) {
      QCOMPARE(log.last(), QString("Backup stopped after 4 of 64 banks: 4 banks saved in '%1'; not fetched: banks 5-64")
                               .arg(dir.path()));
      QCOMPARE(wb.Progress->format(), QString("Backup stopped"));
    } else {
      QVERIFY(log.last().startsWith("Restore stopped after 5 of 8 banks: 5 banks sent; the box acknowledged banks 1-4; "
                                    "not every block acknowledged for 5 ("));
      QVERIFY(log.last().endsWith("; not sent: 6-8"));
    }
    QVERIFY(!log.contains("Backup: bank 05: no dump within 5 seconds; asking once more"));
  }
};

QTEST_MAIN(WholeBoxTest)
#include "whole_box_test.moc"
