// send and receive of the command-line tool against the box simulator, over the JACK server that
// scripts/test starts.
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>
#include <memory>

#include "bank/default_bank.h"
#include "bank/dump_codec.h"
#include "support/disk_limits.h"
#include "support/midi_peers.h"
#include "support/program_runner.h"
#include "support/test_windows.h"

namespace {

// Runs the tool's ports, send and receive commands as separate processes against a box simulator,
// and compares exit codes and printed lines with what the simulator logged or stored. Bank
// contents are compared as decoded images: a changed bank goes out through send and is read back
// from the simulator's store, or is loaded into the simulator and fetched with receive. The
// failure tests cover silent, refusing, wrongly addressed and vanishing boxes. A simulator has to
// be up before the tool looks for its ports, so the tests check Started() first.
bool Decodes(const QByteArray& bytes, bank::BankImage& image) {
  bool accepted = false;
  image = DecodedBank(bytes, &accepted);
  return accepted;
}

// Differs from the default bank in its name, one encoder field and a nibble pair, so a transfer
// that delivered the default bank would not compare equal.
bank::BankImage ChangedBank() {
  bank::BankImage im = bank::DefaultBankImage();
  im.setBankName("Over The Wire");
  im.encoder(5, bank::kEncMax) = 0x40;
  im.setNibblePair(bank::kMorphBankAt, 7);
  return im;
}

// The lines expected for a complete upload, in order. The offset grows by 256 a block although 265
// bytes are sent: k = 1 gives @0x0100 and k = 15 gives @0x0f00.
QStringList SentLines(int deviceId) {
  QStringList lines;
  for (int k = 0; k < 16; ++k) {
    lines << QString::asprintf("Sent 265 bytes to Knobrig64E with device ID %02X (@0x%04x)", deviceId, k * 256);
  }
  return lines;
}

}  // namespace

class CliTransferTest : public QObject {
  Q_OBJECT

  QTemporaryDir dir_;
  // Each call rewrites the same file in the test's folder. It is closed on return, so the tool
  // started next reads all of it.
  QString WriteDefaultBank() {
    QFile file(dir_.filePath("default.syx"));
    if (file.open(QIODevice::WriteOnly)) file.write(DumpBytes(bank::DefaultBankImage()));
    return file.fileName();
  }

 private slots:
  void initTestCase() {
    if (qEnvironmentVariableIsEmpty("JACK_DEFAULT_SERVER")) QSKIP("needs the JACK server of scripts/test");
  }

  void portsListsTheBox() {
    BoxSim box({});
    QVERIFY(box.Started());
    const ProgramRun r = RunProgram(KNOBRIG_CLI, {"ports"});
    QCOMPARE(r.exitCode, 0);
    const QStringList lines = r.outLines();
    // What the box sends is the tool's input, so the box's out port belongs under the input
    // heading and its in port under the output one. A port that is not listed has index -1, which
    // is greater than no heading's index, and fails the check.
    const int outputs = lines.indexOf("MIDI output ports:");
    QVERIFY(lines.indexOf("  " + box.OutPort()) > lines.indexOf("MIDI input ports:"));
    QVERIFY(lines.indexOf("  " + box.InPort()) > outputs);
  }

  void sendUploadsTheBank() {
    const QString store = dir_.filePath("store");
    // The simulator refuses to start when its store folder is missing, so the folder is made
    // first.
    QDir().mkpath(store);
    BoxSim box({"--device-id", "5", "--store", store});
    QVERIFY(box.Started());
    QFile file(dir_.filePath("changed.syx"));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(DumpBytes(ChangedBank()));
    // Closing flushes the buffered bytes before the tool opens the file.
    file.close();

    const ProgramRun r = RunProgram(KNOBRIG_CLI, {"send", file.fileName(), "--port", box.Name(), "--device-id", "5",
                                                  "--bank", "3", "--delay", "20"});
    QCOMPARE(r.exitCode, 0);
    QStringList sent, acks;
    // Splits the output into two lists and keeps the order within each, so the request line stays
    // first and the summary last among the lines that are not "Sent" ones.
    for (const QString& l : r.outLines()) (l.startsWith("Sent") ? sent : acks) << l;
    QCOMPARE(acks.first(), QString("Requested Knobrig64E Bank Change to #3 from Device ID 05"));
    QCOMPARE(sent, SentLines(5));
    // The request line, an acknowledge for the bank change and each block, and their summary.
    QCOMPARE(acks.size(), 1 + 17 + 1);
    QVERIFY(acks[acks.size() - 2].startsWith("Received Acknowledge Code:"));
    // The summary counts replies to blocks only: of the 17 acknowledge lines, the one for the bank
    // change is not among its 16.
    QCOMPARE(acks.last(), QString("Upload of 16 blocks: 16 acknowledge replies and 0 error replies from the box"));
    QVERIFY(r.errLines().isEmpty());

    // The simulator is another process and its log may lag behind the tool's exit. The stored file
    // is opened only after this line has appeared.
    QTRY_VERIFY(!box.LinesStartingWith("stored bank #3").isEmpty());
    bank::BankImage stored;
    QFile storedFile(store + "/bank-03.syx");
    QVERIFY(storedFile.open(QIODevice::ReadOnly));
    QVERIFY(Decodes(storedFile.readAll(), stored));
    QCOMPARE(stored.bankName(), std::string("Over The Wire"));
    QVERIFY(stored == ChangedBank());
  }

  // A box that cannot write an uploaded bank answers its last block with an error reply, and
  // says why, instead of claiming the bank stored.
  void sendToABoxThatCannotStore() {
    const QString store = dir_.filePath("full-store");
    QDir().mkpath(store);
    std::unique_ptr<BoxSim> box;
    {
      // A child process inherits the file size limit when it starts, so the simulator is created
      // inside this scope. The scope ends before WriteDefaultBank, whose own 4240 bytes (16 blocks
      // of 265) would not fit under 3072 either.
      FileSizeLimit limit(3072);  // less than a bank's 4240 bytes, for the simulator started here
      QVERIFY(limit.active());
      box = std::make_unique<BoxSim>(QStringList{"--store", store});
    }
    QVERIFY(box->Started());
    const ProgramRun r = RunProgram(KNOBRIG_CLI, {"send", WriteDefaultBank(), "--port", box->Name(), "--delay", "0"});
    QCOMPARE(r.exitCode, 1);
    QTRY_COMPARE(box->LinesStartingWith("could not store"),
                 QStringList{"could not store bank #1 in " + store + "/bank-01.syx: File too large"});
    const QStringList replies = box->LinesStartingWith("sent F0 00 00 7E 45 0E");
    QCOMPARE(replies.size(), 1);
    // The seventh byte may take either of two values; the rest of the reply is fixed.
    QVERIFY2(QRegularExpression("^sent F0 00 00 7E 45 0E (00|04) 05 F7 \\(9 bytes\\) error reply 05$").match(replies[0]).hasMatch(),
             qPrintable(replies[0]));
    QVERIFY(box->LinesStartingWith("stored").isEmpty());
    // The simulator counts blocks from 0, so block 15 is the last of 16 and the only one whose
    // line tells what became of the bank.
    QCOMPARE(box->LinesStartingWith("recv").filter("stored").size(), 1);
    QVERIFY(box->LinesStartingWith("recv").filter("stored").first().endsWith("dump block 15: bank #1 not stored"));
    // Hidden files are listed too, so a partly written file left under a dotted name would also
    // fail here.
    QCOMPARE(QDir(store).entryList(QDir::Files | QDir::Hidden), QStringList{});
    QCOMPARE(r.errLines(), QStringList{"knobrig64e: the box answered 1 of the 16 blocks with an error reply"});
  }

  void receiveWritesTheDump() {
    const QString loaded = dir_.filePath("loaded.syx");
    QFile file(loaded);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(DumpBytes(ChangedBank()));
    file.close();
    // The changed bank is loaded as number 4, and the tool asks for bank 4 with the same device
    // ID, 2.
    BoxSim box({"--device-id", "2", "--load", "4:" + loaded});
    QVERIFY(box.Started());
    const QString out = dir_.filePath("received.syx");
    const ProgramRun r =
        RunProgram(KNOBRIG_CLI, {"receive", "--port", box.Name(), "--device-id", "2", "--bank", "4", "-o", out});
    QCOMPARE(r.exitCode, 0);
    const QStringList lines = r.outLines();
    QCOMPARE(lines.first(), QString("Requested Knobrig64E Bank Change to #4 from Device ID 02"));
    QVERIFY(lines.contains("Requested Knobrig64E Bank from Device ID 02"));
    // The tool counts received blocks from 1 but prints the offset from 0: block #16 starts at 15
    // * 256 = 0x0f00.
    QVERIFY(lines.contains("Received SysEx block #16 from device 02 with 265 bytes in Knobrig64E format (@0x0f00)"));
    QCOMPARE(lines.last(), QString("Copied SysEx Dump to Configuration Structure"));
    QFile received(out);
    QVERIFY(received.open(QIODevice::ReadOnly));
    bank::BankImage image;
    QVERIFY(Decodes(received.readAll(), image));
    QVERIFY(image == ChangedBank());
  }

  void receiveFailures_data() {
    QTest::addColumn<QStringList>("boxArgs");
    QTest::addColumn<QString>("timeout");
    QTest::addColumn<QString>("message");
    QTest::newRow("silent box times out") << QStringList{"--silent"} << "2"
                                          << "knobrig64e: no complete dump from the box within 2 seconds";
    // Ample time: the rejection ends the wait as soon as the last block is in, even on a busy machine.
    QTest::newRow("bad checksum is rejected") << QStringList{"--bad-checksum", "7"} << "20"
                                              << "knobrig64e: the dump from the box was rejected; nothing written";
  }
  void receiveFailures() {
    QFETCH(QStringList, boxArgs);
    QFETCH(QString, timeout);
    QFETCH(QString, message);
    BoxSim box(boxArgs);
    QVERIFY(box.Started());
    const QString out = dir_.filePath("never.syx");
    QElapsedTimer clock;
    // Started once the box is up, so the box's own start does not count. The tool's start does,
    // which is why the time is only checked against a lower bound.
    clock.start();
    const ProgramRun r = RunProgram(KNOBRIG_CLI, {"receive", "--port", box.Name(), "--timeout", timeout, "-o", out});
    QCOMPARE(r.exitCode, 1);
    QCOMPARE(r.errLines(), QStringList{message});
    // Both rows share this path, so a file left by one would also show up in the other.
    QVERIFY(!QFile::exists(out));
    if (boxArgs.contains("--silent")) QVERIFY(clock.elapsed() >= 3000);  // one second's wait, then the timeout
  }

  // A send that the box does not take as a whole fails, and says why.
  void sendFailsUnlessTheBoxAcknowledges_data() {
    QTest::addColumn<QStringList>("boxArgs");
    QTest::addColumn<QStringList>("sendArgs");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("summary");
    QTest::addColumn<QStringList>("err");
    QTest::newRow("silent box") << QStringList{"--silent"} << QStringList{} << 1
                                << "Upload of 16 blocks: no reply from the box"
                                << QStringList{"knobrig64e: no reply from the box (--no-replies-ok accepts a box that "
                                               "never acknowledges)"};
    QTest::newRow("silent box allowed") << QStringList{"--silent"} << QStringList{"--no-replies-ok"} << 0
                                        << "Upload of 16 blocks: no reply from the box" << QStringList{};
    // The option excuses silence only: 15 acknowledges and one error reply still give exit code 1.
    QTest::newRow("block refused") << QStringList{"--refuse-block", "15"} << QStringList{"--no-replies-ok"} << 1
                                   << "Upload of 16 blocks: 15 acknowledge replies and 1 error reply from the box"
                                   << QStringList{"knobrig64e: the box answered 1 of the 16 blocks with an error reply"};
    // Without --device-id the tool addresses device 0. This box takes the blocks all the same but
    // replies as device 5, so its 16 replies are counted apart and do not make the send succeed.
    QTest::newRow("only another box answers")
        << QStringList{"--device-id", "5", "--any-device-id"} << QStringList{} << 1
        << "Upload of 16 blocks: no reply from the box and 16 replies from device 5, which was not addressed"
        << QStringList{"knobrig64e: no reply from the box and 16 replies from device 5, which was not addressed "
                       "(--no-replies-ok accepts a box that never acknowledges)"};
    // Without --any-device-id, a box with ID 3 leaves blocks for device 0 unanswered, and the
    // outcome is the same as for a silent box.
    QTest::newRow("box of another device ID") << QStringList{"--device-id", "3"} << QStringList{} << 1
                                              << "Upload of 16 blocks: no reply from the box"
                                              << QStringList{"knobrig64e: no reply from the box (--no-replies-ok accepts "
                                                             "a box that never acknowledges)"};
  }
  void sendFailsUnlessTheBoxAcknowledges() {
    QFETCH(QStringList, boxArgs);
    QFETCH(QStringList, sendArgs);
    QFETCH(int, exitCode);
    QFETCH(QString, summary);
    QFETCH(QStringList, err);
    BoxSim box(boxArgs);
    QVERIFY(box.Started());
    const QString file = WriteDefaultBank();
    const ProgramRun r =
        RunProgram(KNOBRIG_CLI, QStringList{"send", file, "--port", box.Name(), "--delay", "0"} + sendArgs);
    QCOMPARE(r.exitCode, exitCode);
    // Holds for the failing rows too: a missing or refusing reply does not cut the upload short,
    // and all 16 blocks go out.
    QCOMPARE(r.outLines().filter("Sent "), SentLines(0));
    QCOMPARE(r.outLines().last(), summary);
    QCOMPARE(r.errLines(), err);
  }

  // The box goes away in the middle of an upload: the next message finds its port gone.
  void sendToABoxKilledMidTransfer() {
    BoxSim box({});
    QVERIFY(box.Started());
    // Started directly because RunProgram hands back a finished run, and the box has to be killed
    // while the tool is still sending. The delay of 100 leaves time for that.
    QProcess cli;
    cli.start(KNOBRIG_CLI, {"send", WriteDefaultBank(), "--port", box.Name(), "--delay", "100"});
    QTRY_VERIFY_WITH_TIMEOUT(!box.LinesStartingWith("recv").filter("dump block 3").isEmpty(), 10000);
    box.Kill();
    QVERIFY(cli.waitForFinished(30000));
    QCOMPARE(cli.exitCode(), 1);
    const QStringList out = QString::fromUtf8(cli.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
    // The box's two ports go one after the other: the tool finds either gone first.
    const QStringList gone = out.filter(QRegularExpression("^ERROR: MIDI (OUT|IN) Port '.*' is gone(, nothing sent)? - "
                                                           "upload stopped after \\d+ of 16 blocks$"));
    // Exactly one such line, and the last one: nothing more is printed once the port is found
    // gone.
    QCOMPARE(gone.size(), 1);
    QCOMPARE(out.last(), gone.first());
    // The kill waits for block 3, which is the fourth block counted from 0, so at least four had
    // been sent; fewer than 16 shows that the upload stopped early.
    QVERIFY(out.filter("Sent ").size() >= 4);
    QVERIFY(out.filter("Sent ").size() < 16);
    const QString err = QString::fromUtf8(cli.readAllStandardError()).trimmed();
    QVERIFY2(err == "knobrig64e: the MIDI output port '" + box.InPort() + "' went away during the transfer" ||
                 err == "knobrig64e: the MIDI input port '" + box.OutPort() + "' went away during the transfer",
             qPrintable(err));
  }

  void unknownPortIsReported() {
    // No box is started here. The name matches neither an input nor an output port, and the output
    // port is the one reported first.
    const ProgramRun r = RunProgram(KNOBRIG_CLI, {"receive", "--port", "no such box", "-o", dir_.filePath("x.syx")});
    QCOMPARE(r.exitCode, 1);
    QCOMPARE(r.errLines().first(), QString("knobrig64e: no MIDI output port matches 'no such box' (see 'knobrig64e ports')"));
  }
};

QTEST_MAIN(CliTransferTest)
#include "cli_transfer_test.moc"
