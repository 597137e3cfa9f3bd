// A JACK server that stops and comes back: the window shows its ports as not ready, notices the
// server's return by itself and opens the chosen ports again by name, and Rescan does it too. The test stops the server that scripts/test started and starts it
// again under the same name, writing the new process id where the script looks for it.
#include <signal.h>

#include <QComboBox>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QThread>
#include <QtTest>

#include "app/port_choice.h"
#include "platform/midi_ports.h"
#include "platform/spin_edit.h"
#include "support/midi_peers.h"
#include "support/settings_store.h"
#include "support/test_windows.h"

namespace {

bool Running(qint64 pid) {
  if (kill(static_cast<pid_t>(pid), 0) != 0) return false;
  QFile status(QString("/proc/%1/status").arg(pid));
  if (!status.open(QIODevice::ReadOnly)) return false;
  return !status.readAll().contains("State:\tZ");  // a child of the script, not yet reaped
}

bool LogHas(TForm1& f, const QString& text) {
  for (const QString& line : LogLines(f))
    if (line.contains(text)) return true;
  return false;
}

}  // namespace

class JackRestartE2eTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() {
    if (qEnvironmentVariableIsEmpty("KNOBRIG_JACK_PIDFILE") || !JackReachable())
      QSKIP("needs the JACK server of scripts/test, which it may restart");
  }

  void theWindowReopensThePortsWhenTheServerIsBack() {
    StoreSettings({});
    QString boxName;
    TestWindows w(SystemMidiPorts());
    TForm1& f = *w.form;
    {
      BoxSim box({});
      QVERIFY(box.Started());
      boxName = box.Name();
      f.PortChoice->RescanClick();
      QVERIFY(ConnectWindowToBox(f, box));
      QCOMPARE(f.StatusLabel->text(), QString("Ready for data transfer"));
    }
    StopServer();
    if (QTest::currentTestFailed()) return;
    QTRY_COMPARE_WITH_TIMEOUT(f.StatusLabel->text(), QString("MIDI IN Port not ready!"), 5000);
    QVERIFY(LogHas(f, "The JACK server has stopped"));

    StartServer();
    if (QTest::currentTestFailed()) return;
    BoxSim again({}, boxName);
    QVERIFY(again.Started());
    // No Rescan: within a few seconds the window has its client and the box's ports back.
    QTRY_COMPARE_WITH_TIMEOUT(f.StatusLabel->text(), QString("Ready for data transfer"), 8000);
    QCOMPARE(f.MIDIInComboBox->currentText(), again.OutPort());
    QCOMPARE(f.MIDIOutComboBox->currentText(), again.InPort());
    QCOMPARE(LogLines(f).filter("The JACK server runs again").size(), 1);
    f.SysexSendSpeed->setValue(0);
    QTest::mouseClick(f.SlowSendToKnobrig, Qt::LeftButton);
    QTRY_COMPARE_WITH_TIMEOUT(again.LinesStartingWith("recv").size(), 17, 10000);  // bank change and 16 blocks
    QTRY_COMPARE_WITH_TIMEOUT(f.StatusLabel->text(), QString("Ready for data transfer"), 5000);
  }

  void rescanAfterTheServerCameBack() {
    StoreSettings({});
    QString boxName;
    TestWindows w(SystemMidiPorts());
    TForm1& f = *w.form;
    {
      BoxSim box({});
      QVERIFY(box.Started());
      boxName = box.Name();
      f.PortChoice->RescanClick();
      QVERIFY(ConnectWindowToBox(f, box));
      QCOMPARE(f.StatusLabel->text(), QString("Ready for data transfer"));
    }  // the box's clients go first, so that the server gives up its name when it stops

    StopServer();
    if (QTest::currentTestFailed()) return;

    // The window hears of it on its own and says so once.
    QTRY_COMPARE_WITH_TIMEOUT(f.StatusLabel->text(), QString("MIDI IN Port not ready!"), 5000);
    QVERIFY(!f.SlowSendToKnobrig->isEnabled());
    QVERIFY(LogHas(f, "The JACK server has stopped"));

    StartServer();
    if (QTest::currentTestFailed()) return;

    BoxSim again({}, boxName);
    QVERIFY(again.Started());
    QTest::mouseClick(f.PortChoice->RescanButton(), Qt::LeftButton);
    QCOMPARE(f.MIDIInComboBox->currentText(), again.OutPort());
    QCOMPARE(f.MIDIOutComboBox->currentText(), again.InPort());
    QCOMPARE(f.StatusLabel->text(), QString("Ready for data transfer"));

    f.SysexSendSpeed->setValue(0);
    QTest::mouseClick(f.SlowSendToKnobrig, Qt::LeftButton);
    QTRY_COMPARE_WITH_TIMEOUT(again.LinesStartingWith("recv").size(), 17, 10000);  // bank change and 16 blocks
    QTRY_COMPARE_WITH_TIMEOUT(f.StatusLabel->text(), QString("Ready for data transfer"), 5000);
  }

 private:
  // Stops the server of scripts/test, whose process id its file holds.
  void StopServer() {
    QFile file(qEnvironmentVariable("KNOBRIG_JACK_PIDFILE"));
    QVERIFY(file.open(QIODevice::ReadOnly));
    const qint64 oldPid = file.readAll().trimmed().toLongLong();
    QVERIFY(oldPid > 0 && Running(oldPid));
    QVERIFY(kill(static_cast<pid_t>(oldPid), SIGTERM) == 0);
    QTRY_VERIFY_WITH_TIMEOUT(!Running(oldPid), 10000);
  }

  // Starts it again under its name, and writes the new process id where the script looks for it.
  // A server that exits at once (it found its old self still registered under the name) is
  // started once more, as the script does at the start; its output is kept and shown if none runs.
  void StartServer() {
    const QString pidFile = qEnvironmentVariable("KNOBRIG_JACK_PIDFILE");
    const QString log = pidFile + ".restarted";
    QString seen;
    for (int attempt = 1; attempt <= 3; ++attempt) {
      qint64 newPid = 0;
      QProcess jackd;
      QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
      env.insert("JACK_NO_AUDIO_RESERVATION", "1");
      jackd.setProcessEnvironment(env);
      jackd.setProgram("jackd");
      jackd.setArguments({"--no-realtime", "-n", qEnvironmentVariable("JACK_DEFAULT_SERVER"), "-d", "dummy", "-r",
                          "48000", "-p", "1024"});
      jackd.setStandardOutputFile(log);
      jackd.setStandardErrorFile(log, QIODevice::Append);
      QVERIFY(jackd.startDetached(&newPid));
      QFile file(pidFile);
      QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
      file.write(QByteArray::number(newPid) + "\n");
      file.close();
      QElapsedTimer waited;
      waited.start();
      while (waited.elapsed() < 20000 && Running(newPid) && !JackReachable()) QTest::qWait(100);
      if (Running(newPid) && JackReachable()) {
        QThread::msleep(300);
        return;
      }
      QFile out(log);
      if (out.open(QIODevice::ReadOnly)) seen += QString("--- attempt %1:\n%2").arg(attempt).arg(QString::fromLocal8Bit(out.readAll()));
      if (Running(newPid)) break;  // it runs but does not answer: no second server under its name
      QTest::qWait(1000);
    }
    QFAIL(qPrintable("the JACK server did not come back under its name\n" + seen));
  }
};

QTEST_MAIN(JackRestartE2eTest)
#include "jack_restart_e2e_test.moc"
