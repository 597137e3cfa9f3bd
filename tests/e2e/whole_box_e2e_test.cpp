// A whole box over JACK: the window backs up banks of one simulator, the command-line tool restores
// them into a second, and the second holds the first's banks byte for byte. A few banks show that
// the real parts work together; all 64 are the backup benchmark's.
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QProcess>
#include <QTimer>
#include <QtTest>

#include "app/module_state.h"
#include "app/whole_box.h"
#include "bank/dump_codec.h"
#include "support/midi_peers.h"
#include "support/test_windows.h"
#include "support/window_on_box.h"

class WholeBoxE2eTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() {
    REQUIRE_JACK_SERVER();
  }

  void backupOfOneBoxRestoredIntoAnotherIsTheSameBox() {
    const QString backupFolder = FreshTestFolder("whole-box-backup");
    const QString storeFolder = FreshTestFolder("whole-box-store");
    {
      WindowOnBox source({"--bank-names=Set"});
      QVERIFY2(source.Ready(), qPrintable(source.problem));
      TForm1& f = source.form;
      const bank::BankImage shown = BankImage;

      // The window thread's longest pause while the backup runs, seen by a 5 ms timer.
      QElapsedTimer sinceTick;
      qint64 longestStall = 0;
      QTimer probe;
      probe.setTimerType(Qt::PreciseTimer);
      QObject::connect(&probe, &QTimer::timeout, [&] {
        longestStall = std::max(longestStall, sinceTick.restart());
      });
      QElapsedTimer took;
      took.start();
      f.WholeBox->StartBackup(backupFolder, {1, 2, 3, 4});
      sinceTick.start();
      probe.start(5);
      QTRY_VERIFY_WITH_TIMEOUT(!f.WholeBox->Running(), 60000);
      probe.stop();
      qInfo("backup of 4 banks: %lld ms, longest stall of the window thread %lld ms", took.elapsed(), longestStall);
      QCOMPARE(f.WholeBox->ProgressText->text(), QString("Backup finished: 4 banks saved in '%1'").arg(backupFolder));
      QVERIFY(BankImage.bytes == shown.bytes);
    }
    const QStringList files = QDir(backupFolder).entryList({"*.syx"}, QDir::Files, QDir::Name);
    QCOMPARE(files.size(), 4);
    QCOMPARE(files.first(), QString("01 - Set 01.syx"));
    QCOMPARE(files.last(), QString("04 - Set 04.syx"));

    BoxSim target({"--store", storeFolder});
    QVERIFY(target.Started());
    // Run with the event loop going, so that the simulator's lines are read and it never blocks.
    QProcess restore;
    restore.start(KNOBRIG_CLI, {"restore", backupFolder, "--port", target.Name(), "--yes", "--delay", "20"});
    QVERIFY(restore.waitForStarted());
    QTRY_VERIFY_WITH_TIMEOUT(restore.state() == QProcess::NotRunning, 60000);
    const QString out = QString::fromUtf8(restore.readAllStandardOutput());
    QVERIFY2(restore.exitStatus() == QProcess::NormalExit && restore.exitCode() == 0, qPrintable(out.right(3000)));
    QVERIFY(out.endsWith("Restore finished: 4 banks sent; the box acknowledged banks 1-4\n"));
    QTRY_COMPARE(QDir(storeFolder).entryList({"bank-*.syx"}, QDir::Files).size(), 4);
    for (int bank = 1; bank <= 4; ++bank) {
      const QByteArray backedUp = ReadFileBytes(QDir(backupFolder).filePath(files[bank - 1]));
      const QByteArray stored = ReadFileBytes(QString("%1/bank-%2.syx").arg(storeFolder).arg(bank, 2, 10, QChar('0')));
      QVERIFY2(backedUp.size() == 4240 && backedUp == stored, qPrintable(files[bank - 1]));
    }
  }
};

QTEST_MAIN(WholeBoxE2eTest)
#include "whole_box_e2e_test.moc"
