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
#include "support/midi_peers.h"
#include "support/program_runner.h"

namespace {

QByteArray Encode(const bank::BankImage& image) {
  auto buf = std::make_unique<bank::SysexBuffer>();
  std::vector<std::string> log;
  bank::EncodeDump(image, *buf, log);
  return QByteArray(reinterpret_cast<const char*>(buf->data.data()), buf->byteCount);
}

bool Decodes(const QByteArray& bytes, bank::BankImage& image) {
  return bank::DecodeDump(reinterpret_cast<const uint8_t*>(bytes.constData()), static_cast<size_t>(bytes.size()), image)
      .accepted;
}

bank::BankImage ChangedBank() {
  bank::BankImage im = bank::DefaultBankImage();
  im.setBankName("Over The Wire");
  im.encoder(5, bank::kEncMax) = 0x40;
  im.setNibblePair(bank::kMorphBankAt, 7);
  return im;
}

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
    const int outputs = lines.indexOf("MIDI output ports:");
    QVERIFY(lines.indexOf("  " + box.OutPort()) > lines.indexOf("MIDI input ports:"));
    QVERIFY(lines.indexOf("  " + box.InPort()) > outputs);
  }

  void sendUploadsTheBank() {
    const QString store = dir_.filePath("store");
    QDir().mkpath(store);
    BoxSim box({"--device-id", "5", "--store", store});
    QVERIFY(box.Started());
    QFile file(dir_.filePath("changed.syx"));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(Encode(ChangedBank()));
    file.close();

    const ProgramRun r = RunProgram(KNOBRIG_CLI, {"send", file.fileName(), "--port", box.Name(), "--device-id", "5",
                                                  "--bank", "3", "--delay", "20"});
    QCOMPARE(r.exitCode, 0);
    QStringList sent, acks;
    for (const QString& l : r.outLines()) (l.startsWith("Sent") ? sent : acks) << l;
    QCOMPARE(acks.first(), QString("Requested Knobrig64E Bank Change to #3 from Device ID 05"));
    QCOMPARE(sent, SentLines(5));
    QCOMPARE(acks.size(), 1 + 17);  // the request line, then an acknowledge for the bank change and each block
    QVERIFY(acks.last().startsWith("Received Acknowledge Code:"));

    QTRY_VERIFY(!box.LinesStartingWith("stored bank #3").isEmpty());
    bank::BankImage stored;
    QFile storedFile(store + "/bank-03.syx");
    QVERIFY(storedFile.open(QIODevice::ReadOnly));
    QVERIFY(Decodes(storedFile.readAll(), stored));
    QCOMPARE(stored.bankName(), std::string("Over The Wire"));
    QVERIFY(stored == ChangedBank());
  }

  void receiveWritesTheDump() {
    const QString loaded = dir_.filePath("loaded.syx");
    QFile file(loaded);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(Encode(ChangedBank()));
    file.close();
    BoxSim box({"--device-id", "2", "--load", "4:" + loaded});
    QVERIFY(box.Started());
    const QString out = dir_.filePath("received.syx");
    const ProgramRun r =
        RunProgram(KNOBRIG_CLI, {"receive", "--port", box.Name(), "--device-id", "2", "--bank", "4", "-o", out});
    QCOMPARE(r.exitCode, 0);
    const QStringList lines = r.outLines();
    QCOMPARE(lines.first(), QString("Requested Knobrig64E Bank Change to #4 from Device ID 02"));
    QVERIFY(lines.contains("Requested Knobrig64E Bank from Device ID 02"));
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
    clock.start();
    const ProgramRun r = RunProgram(KNOBRIG_CLI, {"receive", "--port", box.Name(), "--timeout", timeout, "-o", out});
    QCOMPARE(r.exitCode, 1);
    QCOMPARE(r.errLines(), QStringList{message});
    QVERIFY(!QFile::exists(out));
    if (boxArgs.contains("--silent")) QVERIFY(clock.elapsed() >= 3000);  // one second's wait, then the timeout
  }

  void sendToASilentBoxSaysSo() {
    BoxSim box({"--silent"});
    QVERIFY(box.Started());
    QFile file(dir_.filePath("default.syx"));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(Encode(bank::DefaultBankImage()));
    file.close();
    const ProgramRun r = RunProgram(KNOBRIG_CLI, {"send", file.fileName(), "--port", box.Name(), "--delay", "0"});
    QCOMPARE(r.exitCode, 0);  // the window does not wait for answers either
    QCOMPARE(r.outLines(), QStringList{"Requested Knobrig64E Bank Change to #1 from Device ID 00"} + SentLines(0));
    QCOMPARE(r.errLines(), QStringList{"knobrig64e: note: no answer from the box"});
  }

  void unknownPortIsReported() {
    const ProgramRun r = RunProgram(KNOBRIG_CLI, {"receive", "--port", "no such box", "-o", dir_.filePath("x.syx")});
    QCOMPARE(r.exitCode, 1);
    QCOMPARE(r.errLines().first(), QString("knobrig64e: no MIDI output port matches 'no such box' (see 'knobrig64e ports')"));
  }
};

QTEST_MAIN(CliTransferTest)
#include "cli_transfer_test.moc"
