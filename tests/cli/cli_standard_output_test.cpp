// Every command of the tool fails, and says so on standard error, when its standard output cannot
// be written (a full disk, here /dev/full): a script must not take a lost listing for success.
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>
#include <memory>

#include "bank/default_bank.h"
#include "support/disk_limits.h"
#include "support/midi_peers.h"
#include "support/test_windows.h"

// Runs the tool once for each table row with its standard output opened on /dev/full, then checks
// how it ended and the last line of its standard error. initTestCase first writes the bank files
// that the rows name through placeholders, and the test body turns the placeholders into real
// paths and a port name. A box simulator is started only for the rows that talk to one.
class CliStandardOutputTest : public QObject {
  Q_OBJECT

  QTemporaryDir dir_;

  // Ends the whole run on failure, since a row without its fixture would fail for the wrong
  // reason. The file is closed, and so flushed, on return.
  QString Write(const QString& name, const QByteArray& bytes) {
    QFile f(dir_.filePath(name));
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size()) qFatal("cannot write a fixture");
    return f.fileName();
  }

 private slots:
  void initTestCase() {
    if (!DevFullIsDevice()) QSKIP("no /dev/full here");
    bank::BankImage other = bank::DefaultBankImage();
    // The name is the one difference between the two banks, which gives diff something to print.
    other.setBankName("Other");
    Write("bank.syx", DumpBytes(bank::DefaultBankImage()));
    Write("other.syx", DumpBytes(other));
    QDir().mkpath(dir_.filePath("backup"));
    QFile::copy(dir_.filePath("bank.syx"), dir_.filePath("backup/01 - Sample Bank.syx"));
  }

  void everyCommandFailsOnAFullStandardOutput_data() {
    QTest::addColumn<QStringList>("args");  // "%d/" is the fixtures' folder, "%box" the simulator
    const QString ini = KNOBRIG_TEST_DATA "/export/default-bank.ini";
    QTest::newRow("help") << QStringList{"--help"};
    QTest::newRow("version") << QStringList{"--version"};
    QTest::newRow("a command's help") << QStringList{"check", "--help"};
    QTest::newRow("check") << QStringList{"check", "%d/bank.syx"};
    QTest::newRow("export") << QStringList{"export", "%d/bank.syx"};
    QTest::newRow("import") << QStringList{"import", ini};
    QTest::newRow("diff") << QStringList{"diff", "%d/bank.syx", "%d/other.syx"};
    QTest::newRow("ports") << QStringList{"ports"};
    QTest::newRow("send") << QStringList{"send", "%d/bank.syx", "--port", "%box", "--delay", "0"};
    QTest::newRow("receive") << QStringList{"receive", "--port", "%box", "-o", "%d/received.syx"};
    QTest::newRow("backup") << QStringList{"backup", "%d/fetched", "--port", "%box", "--banks", "1"};
    QTest::newRow("restore") << QStringList{"restore", "%d/backup", "--port", "%box", "--yes", "--delay", "0"};
  }
  void everyCommandFailsOnAFullStandardOutput() {
    QFETCH(QStringList, args);
    std::unique_ptr<BoxSim> box;
    if (args.contains("%box")) {
      if (!JackReachable()) QSKIP("needs the JACK server of scripts/test");
      box = std::make_unique<BoxSim>(QStringList{});
      QVERIFY(box->Started());
    }
    // "%box" must be the whole argument, while "%d/" is replaced inside one: "%d/bank.syx" becomes
    // the temporary folder's path plus "/bank.syx".
    for (QString& a : args) a = a == "%box" ? box->Name() : a.replace("%d/", dir_.path() + "/");
    QProcess cli;
    cli.setStandardOutputFile("/dev/full");
    cli.start(KNOBRIG_CLI, args);
    QVERIFY(cli.waitForFinished(60000));
    // Comes ahead of the comparisons, so that a failing one cannot leave the replaced device
    // behind.
    if (PutBackDevFullIfReplaced()) QFAIL("/dev/full was replaced by a file");
    QCOMPARE(cli.exitStatus(), QProcess::NormalExit);
    // Only the last line is compared, so a command may report other things before it.
    const QStringList err = QString::fromUtf8(cli.readAllStandardError()).split('\n', Qt::SkipEmptyParts);
    QVERIFY(!err.isEmpty());
    QCOMPARE(err.last(), QString("knobrig64e: cannot write to standard output: No space left on device"));
    QCOMPARE(cli.exitCode(), 1);
  }
};

QTEST_MAIN(CliStandardOutputTest)
#include "cli_standard_output_test.moc"
