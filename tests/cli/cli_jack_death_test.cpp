// The JACK server dies while the command-line tool uploads to the box simulator: the tool says
// so and exits with 1, without crashing as it closes its clients, and the simulator stops too.
// The test runs a JACK server of its own, so that killing it leaves the suite's server alone.
#include <signal.h>
#include <sys/prctl.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QtTest>

#include "bank/default_bank.h"
#include "support/midi_peers.h"
#include "support/test_windows.h"

namespace {

// Few and fixed names: a server killed with clients on it may leave its place in JACK's registry
// of eight behind, and only a server of the same name takes such a place back.
const char* const kServerNames[] = {"kr-jack-death-1", "kr-jack-death-2", "kr-jack-death-3"};

}  // namespace

class CliJackDeathTest : public QObject {
  Q_OBJECT

  QProcess jackd_;
  QByteArray sharedServer_;

  // Starts a server of our own under the first free name and makes it the one every client of
  // this test (the simulator's, the tool's) opens.
  bool StartServer(QString& why) {
    for (const char* name : kServerNames) {
      qputenv("JACK_DEFAULT_SERVER", name);
      if (JackReachable()) continue;  // another run's
      QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
      env.insert("JACK_NO_AUDIO_RESERVATION", "1");
      jackd_.setProcessEnvironment(env);
      jackd_.setProcessChannelMode(QProcess::MergedChannels);
      jackd_.setChildProcessModifier([] { prctl(PR_SET_PDEATHSIG, SIGKILL); });
      jackd_.start("jackd", {"--no-realtime", "-n", name, "-d", "dummy", "-r", "48000", "-p", "1024"});
      QElapsedTimer waited;
      waited.start();
      while (waited.elapsed() < 20000 && jackd_.state() == QProcess::Running && !JackReachable()) QTest::qWait(100);
      QTest::qWait(300);  // a server that finds its name taken exits at once
      if (jackd_.state() == QProcess::Running && JackReachable()) return true;
      why += QString("--- %1:\n%2").arg(name, QString::fromLocal8Bit(jackd_.readAll()));
      jackd_.kill();
      jackd_.waitForFinished(5000);
    }
    return false;
  }

  void KillServer() {
    jackd_.kill();
    jackd_.waitForFinished(10000);
  }

 private slots:
  void initTestCase() {
    if (QStandardPaths::findExecutable("jackd").isEmpty()) QSKIP("needs jackd");
    sharedServer_ = qgetenv("JACK_DEFAULT_SERVER");
  }
  void cleanup() { KillServer(); }
  void cleanupTestCase() { qputenv("JACK_DEFAULT_SERVER", sharedServer_); }

  void theToolSurvivesTheServersDeath_data() {
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("lastLine");  // a pattern for the last line on standard output
    QTest::newRow("send") << "send"
                          << "^ERROR: MIDI OUT Port '.*' is gone(, nothing sent)? - upload stopped after \\d+ of 16 blocks$";
    QTest::newRow("restore") << "restore" << "";
  }
  void theToolSurvivesTheServersDeath() {
    QFETCH(QString, command);
    QFETCH(QString, lastLine);
    QString why;
    QVERIFY2(StartServer(why), qPrintable("no JACK server of our own started\n" + why));
    BoxSim box({});
    QVERIFY(box.Started());
    const QString folder = FreshTestFolder("cli-jack-death");
    const QString file = folder + "/01 - One.syx";
    QFile f(file);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(DumpBytes(bank::DefaultBankImage()));
    f.close();

    QProcess cli;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("ASAN_OPTIONS", "detect_leaks=0:handle_segv=0");  // a crash shows as one
    cli.setProcessEnvironment(env);
    const QStringList args = command == "send" ? QStringList{"send", file} : QStringList{"restore", folder, "--yes"};
    cli.start(KNOBRIG_CLI, args + QStringList{"--port", box.Name(), "--delay", "100"});
    QTRY_VERIFY_WITH_TIMEOUT(!box.LinesStartingWith("recv").filter("dump block 3").isEmpty(), 10000);
    KillServer();

    QVERIFY(cli.waitForFinished(60000));
    const QStringList out = QString::fromUtf8(cli.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
    const QStringList err = QString::fromUtf8(cli.readAllStandardError()).split('\n', Qt::SkipEmptyParts);
    QCOMPARE(cli.exitStatus(), QProcess::NormalExit);
    QCOMPARE(cli.exitCode(), 1);
    QCOMPARE(err.size(), 1);
    QVERIFY2(err.first().startsWith("knobrig64e: "), qPrintable(err.first()));
    QCOMPARE(err.first(), "knobrig64e: the MIDI output port '" + box.InPort() + "' went away during the " +
                              (command == "send" ? "transfer" : "restore"));
    if (!lastLine.isEmpty()) QVERIFY2(QRegularExpression(lastLine).match(out.last()).hasMatch(), qPrintable(out.last()));
    // The simulator's ports have gone with the server: it says so and ends.
    QTRY_VERIFY_WITH_TIMEOUT(!box.LinesStartingWith("the JACK server has stopped").isEmpty(), 5000);
  }
};

QTEST_MAIN(CliJackDeathTest)
#include "cli_jack_death_test.moc"
