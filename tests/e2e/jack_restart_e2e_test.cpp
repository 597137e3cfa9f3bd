// A JACK server that stops and comes back: the window shows its ports as not ready, and Rescan
// opens them again by name. The test stops the server that scripts/test started and starts it
// again under the same name, writing the new process id where the script looks for it.
#include <signal.h>

#include <QComboBox>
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

  void rescanAfterTheServerCameBack() {
    StoreSettings({});
    const QString pidFile = qEnvironmentVariable("KNOBRIG_JACK_PIDFILE");
    const QString server = qEnvironmentVariable("JACK_DEFAULT_SERVER");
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

    QFile file(pidFile);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const qint64 oldPid = file.readAll().trimmed().toLongLong();
    file.close();
    QVERIFY(oldPid > 0 && Running(oldPid));
    QVERIFY(kill(static_cast<pid_t>(oldPid), SIGTERM) == 0);
    QTRY_VERIFY_WITH_TIMEOUT(!Running(oldPid), 10000);

    // The window hears of it on its own and says so once.
    QTRY_COMPARE_WITH_TIMEOUT(f.StatusLabel->text(), QString("MIDI IN Port not ready!"), 5000);
    QVERIFY(!f.SlowSendToKnobrig->isEnabled());
    QVERIFY(LogHas(f, "The JACK server has stopped"));

    qint64 newPid = 0;
    QProcess jackd;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("JACK_NO_AUDIO_RESERVATION", "1");
    jackd.setProcessEnvironment(env);
    jackd.setProgram("jackd");
    jackd.setArguments({"--no-realtime", "-n", server, "-d", "dummy", "-r", "48000", "-p", "1024"});
    jackd.setStandardOutputFile(QProcess::nullDevice());
    jackd.setStandardErrorFile(QProcess::nullDevice());
    QVERIFY(jackd.startDetached(&newPid));
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(QByteArray::number(newPid) + "\n");
    file.close();
    QTRY_VERIFY_WITH_TIMEOUT(JackReachable(), 20000);
    QThread::msleep(300);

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
};

QTEST_MAIN(JackRestartE2eTest)
#include "jack_restart_e2e_test.moc"
