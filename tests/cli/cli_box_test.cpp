// backup and restore of the command-line tool against the box simulator over JACK, on a few banks:
// the files, the retry, the summary and the exit codes.
#include <QDir>
#include <QFile>
#include <QElapsedTimer>
#include <QProcess>
#include <QRegularExpression>
#include <QtTest>
#include <memory>

#include "bank/default_bank.h"
#include "bank/dump_codec.h"
#include "support/midi_peers.h"
#include "support/program_runner.h"
#include "support/test_windows.h"

namespace {

// Takes plain files only and sorts them by name, so comparing the whole list also proves that no
// further dump was left behind. The two-digit prefix makes name order bank order.
QStringList SyxFiles(const QString& folder) { return QDir(folder).entryList({"*.syx"}, QDir::Files, QDir::Name); }

}  // namespace

// Runs the tool as a separate process and judges it from outside, by exit code, printed lines,
// files and what the box saw. Exit code 2 stands for bad arguments, 1 for a run that did not do
// all it was asked, 0 for full success. Tests that need a box skip without a JACK server; the
// argument tests and the empty restore run regardless, so their results must not depend on one.
class CliBoxTest : public QObject {
  Q_OBJECT

 private slots:
  void usageErrors_data() {
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QString>("message");
    QTest::newRow("backup without a port") << QStringList{"backup", "dir"} << "give the box's MIDI port with --port NAME (or --in NAME and --out NAME)";
    QTest::newRow("backup without a folder") << QStringList{"backup", "--port", "x"} << "give exactly one folder";
    // Both ends lie within 1..64; the range is refused because it runs backwards.
    QTest::newRow("backup, bad banks") << QStringList{"backup", "d", "--port", "x", "--banks", "9-3"}
                                      << "--banks wants N or FIRST-LAST, 1..64";
    QTest::newRow("restore without --yes, no terminal") << QStringList{"restore", "d", "--port", "x"}
                                                        << "give --yes to restore without asking";
    QTest::newRow("restore, bad delay") << QStringList{"restore", "d", "--port", "x", "--yes", "--delay", "2000"}
                                        << "--delay wants milliseconds 0..1000";
  }
  void usageErrors() {
    QFETCH(QStringList, args);
    QFETCH(QString, message);
    const ProgramRun r = RunProgram(KNOBRIG_CLI, args);
    QCOMPARE(r.exitCode, 2);
    // Only the end of the line is compared, so the text before the last colon is left open.
    QVERIFY2(r.errLines().first().endsWith(": " + message), qPrintable(r.errLines().first()));
  }

  void restoreOfNothingFails() {
    const QString folder = FreshTestFolder("cli-restore-nothing");
    // Opening for writing creates an empty file. It has the right suffix but neither a bank number
    // in its name nor a dump inside, so the folder counts as holding nothing.
    QFile junk(folder + "/notes.syx");
    QVERIFY(junk.open(QIODevice::WriteOnly));
    const ProgramRun r = RunProgram(KNOBRIG_CLI, {"restore", folder, "--port", "nobox", "--yes"});
    QCOMPARE(r.exitCode, 1);
    QVERIFY(r.errLines().last().contains("nothing to restore"));
  }

  // A bank whose dumps are broken is asked for twice, then skipped; the others are saved and the
  // exit status says that not all were.
  void backupRetriesAndReportsABrokenBank() {
    if (!JackReachable()) QSKIP("needs the JACK server of scripts/test");
    const QString folder = FreshTestFolder("cli-backup-retry");
    // The fault is confined to bank 2, with a good bank on either side, which shows that the run
    // carries on after a skipped bank.
    BoxSim box({"--bank-names", "--bad-checksum", "3", "--fault-bank", "2"});
    QVERIFY(box.Started());
    const ProgramRun r = RunProgram(KNOBRIG_CLI, {"backup", folder, "--port", box.Name(), "--banks", "1-3"});
    QCOMPARE(r.exitCode, 1);
    QCOMPARE(SyxFiles(folder), (QStringList{"01 - Bank 01.syx", "03 - Bank 03.syx"}));
    const QStringList out = r.outLines();
    QVERIFY(out.contains("Backup: bank 02: the dump was rejected; asking once more"));
    QVERIFY(out.contains("Backup: bank 02 skipped: the dump was rejected"));
    QCOMPARE(out.last(), QString("Backup finished: 2 banks saved in '%1'; failed: bank 2").arg(folder));
    // The box's lines come in through the event loop, which QTRY_COMPARE keeps running until the
    // count is reached.
    QTRY_COMPARE(box.LinesStartingWith("recv F0 00 00 7E 45 05").size(), 4);  // one request each, two for bank 2
  }

  // Folder and file names reach the terminal escaped, one line each, as bank names do.
  void namesInTheLinesAreEscaped() {
    if (!JackReachable()) QSKIP("needs the JACK server of scripts/test");
    const QString folder = FreshTestFolder("cli-names-\x1b[31mred\nline");
    // The expected form spells the escape byte as the four characters \x1B and the line break as
    // the two characters \n. Printed raw, the break would split the summary and give three output
    // lines instead of two.
    const QString shownFolder = QString(folder).replace("\x1b", "\\x1B").replace("\n", "\\n");
    BoxSim box({"--bank-names"});
    QVERIFY(box.Started());
    const ProgramRun backup = RunProgram(KNOBRIG_CLI, {"backup", folder, "--port", box.Name(), "--banks", "2"});
    QCOMPARE(backup.exitCode, 0);
    QCOMPARE(backup.outLines(), (QStringList{"Backup: bank 02 saved as '02 - Bank 02.syx'",
                                             "Backup finished: 1 bank saved in '" + shownFolder + "'"}));

    // The leading 02 stays, so the file is still taken for bank 2. The name inside the dump is
    // unchanged, so the line below must show "Bank 02" from the content beside the new file name
    // from the disk.
    QVERIFY(QFile::rename(folder + "/02 - Bank 02.syx", folder + "/02 - Tab\tand\nnewline.syx"));
    const ProgramRun restore = RunProgram(KNOBRIG_CLI, {"restore", folder, "--port", box.Name(), "--yes", "--delay", "0"});
    QCOMPARE(restore.outLines().first(), QString("bank 02 <- \"Bank 02\" from '02 - Tab\\tand\\nnewline.syx'"));
  }

  // Restore exits 0 when the box acknowledged every bank, 1 when it said nothing.
  void restoreExitCodeFollowsTheBoxsAnswers() {
    if (!JackReachable()) QSKIP("needs the JACK server of scripts/test");
    const QString folder = FreshTestFolder("cli-restore-answers");
    const QString store = FreshTestFolder("cli-restore-store");
    bank::BankImage im = bank::DefaultBankImage();
    im.setBankName("Two");
    QFile file(folder + "/02 - Two.syx");
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(DumpBytes(im));
    // Closing writes out the buffered bytes before the other process reads the file.
    file.close();
    {
      // The inner block destroys this box before the silent one is created.
      BoxSim box({"--store", store});
      QVERIFY(box.Started());
      const ProgramRun r = RunProgram(KNOBRIG_CLI, {"restore", folder, "--port", box.Name(), "--yes", "--delay", "20"});
      QCOMPARE(r.exitCode, 0);
      QCOMPARE(r.outLines().first(), QString("bank 02 <- \"Two\" from '02 - Two.syx'"));
      QVERIFY(r.outLines().contains("Restore: bank 02 sent; the box answered with 16 acknowledges and 0 errors"));
      QCOMPARE(r.outLines().last(), QString("Restore finished: 1 bank sent; the box acknowledged bank 2"));
      // The stored bytes must equal the file sent. The box writes them in its own time, possibly
      // after the tool has ended, hence the retry.
      QTRY_COMPARE(ReadFileBytes(store + "/bank-02.syx"), ReadFileBytes(folder + "/02 - Two.syx"));
    }
    BoxSim silent({"--silent"});
    QVERIFY(silent.Started());
    const ProgramRun r = RunProgram(KNOBRIG_CLI, {"restore", folder, "--port", silent.Name(), "--yes", "--delay", "20"});
    // The summary still counts the bank as sent; the exit code follows the acknowledges, not the
    // sending.
    QCOMPARE(r.exitCode, 1);
    QCOMPARE(r.outLines().last(), QString("Restore finished: 1 bank sent; the box acknowledged none; no answer for 2"));
    // A slow box: only the first few blocks' replies come before the tool stops waiting.
    BoxSim slow({"--pace", "700"});
    QVERIFY(slow.Started());
    const ProgramRun s = RunProgram(KNOBRIG_CLI, {"restore", folder, "--port", slow.Name(), "--yes", "--delay", "20"});
    QCOMPARE(s.exitCode, 1);
    // The comparison stops at the bracket because what follows depends on how many replies came in
    // time.
    QVERIFY2(s.outLines().last().startsWith(
                 "Restore finished: 1 bank sent; the box acknowledged none; not every block acknowledged for 2 ("),
             qPrintable(s.outLines().last()));
  }

  void runStopsWhenTheBoxGoes_data() {
    QTest::addColumn<bool>("backup");
    QTest::newRow("backup") << true;
    QTest::newRow("restore") << false;
  }

  // The box unplugged at bank 3: the run stops at once with the port's line and its summary.
  void runStopsWhenTheBoxGoes() {
    QFETCH(bool, backup);
    if (!JackReachable()) QSKIP("needs the JACK server of scripts/test");
    const QString folder = FreshTestFolder("cli-box-goes");
    // The loop body runs for restore only, writing 01 to 08; a backup starts with an empty folder.
    // Each file is closed as its turn of the loop ends, before the tool starts.
    for (int bank = 1; bank <= 8 && !backup; ++bank) {
      QFile file(folder + QString("/%1 - B.syx").arg(bank, 2, 10, QChar('0')));
      QVERIFY(file.open(QIODevice::WriteOnly));
      file.write(DumpBytes(bank::DefaultBankImage()));
    }
    BoxSim box({});
    QVERIFY(box.Started());
    // Started without waiting for its end, since the box has to go while the tool is still
    // running.
    QProcess cli;
    cli.start(KNOBRIG_CLI, backup ? QStringList{"backup", folder, "--port", box.Name(), "--banks", "1-8"}
                                  : QStringList{"restore", folder, "--port", box.Name(), "--yes", "--delay", "20"});
    // Both runs send a bank change before working on a bank, so this line marks the same point in
    // each: banks 1 and 2 are done and bank 3 is under way.
    QTRY_VERIFY_WITH_TIMEOUT(!box.LinesStartingWith("recv").filter("bank change request to bank #3").isEmpty(), 20000);
    box.Kill();
    QElapsedTimer stopped;
    stopped.start();
    QVERIFY(cli.waitForFinished(30000));
    // The 30 s above only guard against a hang. This limit is the real check: the tool must not
    // wait out a timeout for each remaining bank.
    QVERIFY2(stopped.elapsed() < 2000, qPrintable(QString("ended %1 ms after the box").arg(stopped.elapsed())));
    QCOMPARE(cli.exitCode(), 1);
    const QStringList out = QString::fromUtf8(cli.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
    // Either direction may be reported as gone, but only one line may appear, not one for each
    // port.
    QCOMPARE(out.filter(QRegularExpression("^ERROR: MIDI (OUT|IN) Port '.*' is gone$")).size(), 1);
    // Bank 3 falls differently in the two runs. A backup has not saved it, so 2 are done and 3-8
    // remain; a restore has already sent it, so 3 are sent, 1-2 acknowledged and 4-8 remain.
    QVERIFY2(out.last().startsWith(backup ? "Backup stopped after 2 of 8 banks: 2 banks saved in "
                                          : "Restore stopped after 3 of 8 banks: 3 banks sent; the box acknowledged banks 1-2"),
             qPrintable(out.last()));
    QVERIFY2(out.last().endsWith(backup ? "; not fetched: banks 3-8" : "; not sent: 4-8"), qPrintable(out.last()));
    // Trimmed so that the final line break does not defeat the check of the ending.
    const QString err = QString::fromUtf8(cli.readAllStandardError()).trimmed();
    QVERIFY2(err.startsWith("knobrig64e: the MIDI ") && err.endsWith(backup ? "during the backup" : "during the restore"),
             qPrintable(err));
  }
};

QTEST_MAIN(CliBoxTest)
#include "cli_box_test.moc"
