// The box's one second after a bank change, as the box sees it: the dump request and the first
// block of an upload arrive no earlier than 1000 ms after the bank change request, whatever the
// JACK server's period. Each row runs its own server at its period, and stops it at the end.
#include <signal.h>

#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QThread>
#include <QtTest>
#include <memory>

#include "app/whole_box.h"
#include "platform/midi_ports.h"
#include "platform/spin_edit.h"
#include "support/midi_peers.h"
#include "support/settings_store.h"
#include "support/test_windows.h"
#include "support/window_on_box.h"

namespace {

bool Running(qint64 pid) {
  if (kill(static_cast<pid_t>(pid), 0) != 0) return false;
  QFile status(QString("/proc/%1/status").arg(pid));
  if (!status.open(QIODevice::ReadOnly)) return false;
  return !status.readAll().contains("State:\tZ");
}

// A JACK dummy server of the test's own at `frames` per period, named for this process, which
// the rest of the process speaks to while it runs.
class OwnServer {
 public:
  explicit OwnServer(int frames) {
    previous_ = qgetenv("JACK_DEFAULT_SERVER");
    name_ = QString("kr-gap%1-%2").arg(frames).arg(QCoreApplication::applicationPid());
    qputenv("JACK_DEFAULT_SERVER", name_.toUtf8());
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("JACK_NO_AUDIO_RESERVATION", "1");
    QProcess jackd;
    jackd.setProcessEnvironment(env);
    jackd.setProgram("jackd");
    jackd.setArguments({"--no-realtime", "-n", name_, "-d", "dummy", "-r", "48000", "-p", QString::number(frames)});
    jackd.setStandardOutputFile(QProcess::nullDevice());
    jackd.setStandardErrorFile(QProcess::nullDevice());
    if (!jackd.startDetached(&pid_)) return;
    QElapsedTimer waited;
    waited.start();
    while (waited.elapsed() < 20000 && Running(pid_) && !JackReachable()) QThread::msleep(100);
    runs_ = Running(pid_) && JackReachable();
  }
  // Only once its clients have gone: a server stopped under them may keep its name taken.
  ~OwnServer() {
    if (pid_ > 0) {
      kill(static_cast<pid_t>(pid_), SIGTERM);
      for (int k = 0; k < 100 && Running(pid_); ++k) QThread::msleep(100);
    }
    qputenv("JACK_DEFAULT_SERVER", previous_);
  }
  bool Runs() const { return runs_; }

 private:
  QByteArray previous_;
  QString name_;
  qint64 pid_ = 0;
  bool runs_ = false;
};

}  // namespace

class BankChangeGapE2eTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() { REQUIRE_JACK_SERVER(); }
  void init() { StoreSettings({}); }

  void secondAfterTheBankChangeHoldsOnTheWire_data() {
    QTest::addColumn<int>("frames");
    QTest::newRow("128 frames") << 128;
    QTest::newRow("1024 frames") << 1024;
  }

  // The request leaves at the first cycle after it is handed over. A request handed over just
  // after a cycle began waits almost a whole cycle, the next one handed over 1000 ms later may
  // wait next to nothing: the window's own note, looped back from its MIDI Out to its MIDI In,
  // arrives as a cycle begins, and starts the transfer at once.
  void secondAfterTheBankChangeHoldsOnTheWire() {
    QFETCH(int, frames);
    OwnServer server(frames);
    QVERIFY2(server.Runs(), "the test's own JACK server did not start");
    {
      const QString folder = FreshTestFolder(QString("gap%1").arg(frames));
      auto rig = std::make_unique<WindowOnBox>(QStringList{"--timestamps", "--store", folder});
      QVERIFY2(rig->Ready(), qPrintable(rig->problem));
      TForm1& f = rig->form;
      BoxSim& box = rig->box;
      f.SysexSendSpeed->setValue(0);
      QCOMPARE(QProcess::execute("jack_connect", {"Knobrig64E Editor:MIDI Out", "Knobrig64E Editor:MIDI In"}), 0);
      bool upload = false;
      const auto start = QObject::connect(f.MidiIn1, &TMidiIn::OnShort, &f, [&](int status, int, int) {
        if (status != 0x90) return;
        if (upload) f.SendSysexToKnobrig->trigger();
        else f.RequestSysexDump->click();
      });
      const int rounds = 4;
      for (int k = 1; k <= 2 * rounds; ++k) {
        upload = k > rounds;
        QTRY_VERIFY_WITH_TIMEOUT(!f.TransferInProgress() && f.RequestSysexDump->isEnabled(), 10000);
        f.MidiOut1->Put(0x90, 0x24, 0x01);
        const QString after = upload ? "stored bank #1" : "dump request";
        QTRY_VERIFY_WITH_TIMEOUT(box.LinesStartingWith(upload ? after : "recv").filter(after).size() ==
                                     (upload ? k - rounds : k),
                                 10000);
      }
      QObject::disconnect(start);
      QStringList firstBlocks;
      for (const QString& line : box.Lines())
        if (line.startsWith("recv ") && line.endsWith("dump block 0")) firstBlocks << line;
      QCOMPARE(firstBlocks.size(), rounds);
      for (int k = 1; k <= 2 * rounds; ++k) {
        const qint64 change = box.StampOf("bank change request", k);
        const qint64 next = k <= rounds ? box.StampOf("dump request", k)
                                        : box.StampOf(firstBlocks[k - rounds - 1], k - rounds);
        const qint64 gap = next - change;
        qInfo("%d frames: %s %lld us after the bank change", frames, k <= rounds ? "dump request" : "first block", gap);
        QVERIFY2(gap >= 1000000, qPrintable(QString("%1 us after the bank change").arg(gap)));
      }
      rig->box.Stop();
      rig.reset();
    }
  }
};

QTEST_MAIN(BankChangeGapE2eTest)
#include "bank_change_gap_e2e_test.moc"
