// A SysEx message that never ends, far longer than 256000 bytes, and a good message after it, over
// the JACK server that scripts/test starts: the command-line tool and the box simulator drop the
// long one whole and say so, take the next one intact, and do not grow with what they dropped.
#include <unistd.h>

#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>
#include <functional>
#include <vector>

#include "bank/default_bank.h"
#include "platform/jack_client_core.h"
#include "platform/midi_input_queue.h"
#include "support/midi_peers.h"
#include "support/program_runner.h"
#include "support/test_windows.h"

namespace {

// Without a cap the collection grows by at least this much; with it, by nothing.
constexpr int kFloodBytes = 4 << 20;
constexpr qint64 kGrowthLimitKib = 1536;
constexpr int kPiece = 8192;  // a few pieces fit into one cycle of the server

// The most memory the process has held so far, in KiB; -1 once it has gone.
qint64 HighWaterKib(qint64 pid) {
  QFile status(QString("/proc/%1/status").arg(pid));
  if (!status.open(QIODevice::ReadOnly)) return -1;
  for (const QByteArray& line : status.readAll().split('\n'))
    if (line.startsWith("VmHWM:")) return line.mid(6).trimmed().split(' ').first().toLongLong();
  return -1;
}

// Follows a process's memory while a test goes on.
struct Growth {
  qint64 pid = 0;
  qint64 start = -1;
  qint64 most = -1;
  void Begin(qint64 p) {
    pid = p;
    start = most = HighWaterKib(pid);
  }
  void Sample() { most = std::max(most, HighWaterKib(pid)); }
  qint64 Kib() const { return most - start; }
};

// A peer of the test's own on the JACK server: the program's client with both ports.
class FloodPeer {
 public:
  explicit FloodPeer(const QString& name) : client_(name.toStdString(), input_) {
    client_.Start();
    client_.WaitReady();
  }
  bool Running() const { return client_.Running(); }
  midi::JackClient& Client() { return client_; }

  // One event; waits for room in the ring, running `meanwhile`.
  bool Send(const QByteArray& bytes, const std::function<void()>& meanwhile) {
    QElapsedTimer t;
    t.start();
    while (!client_.Send(reinterpret_cast<const uint8_t*>(bytes.constData()), static_cast<size_t>(bytes.size()))) {
      if (t.elapsed() > 30000) return false;
      meanwhile();
      QTest::qWait(5);
    }
    return true;
  }
  // F0 and kFloodBytes data bytes, without an end.
  bool SendFlood(const std::function<void()>& meanwhile) {
    if (!Send(QByteArray(1, '\xF0') + QByteArray(kPiece - 1, '\x11'), meanwhile)) return false;
    for (int sent = kPiece - 1; sent < kFloodBytes; sent += kPiece)
      if (!Send(QByteArray(kPiece, '\x11'), meanwhile)) return false;
    return true;
  }
  // The messages that have come in, in order.
  std::vector<QByteArray> Received() {
    std::vector<QByteArray> all;
    std::vector<uint8_t> m;
    while (input_.Pop(m)) all.emplace_back(reinterpret_cast<const char*>(m.data()), static_cast<int>(m.size()));
    return all;
  }

 private:
  midi::InputQueue input_;
  midi::JackClient client_;
};

bank::BankImage PeersBank() {
  bank::BankImage im = bank::DefaultBankImage();
  im.setBankName("After The Flood");
  return im;
}

}  // namespace

class CliLongSysexTest : public QObject {
  Q_OBJECT

  QTemporaryDir dir_;

 private slots:
  void initTestCase() {
    if (qEnvironmentVariableIsEmpty("JACK_DEFAULT_SERVER") || !JackReachable())
      QSKIP("needs the JACK server of scripts/test");
  }

  // The box's dump request is answered with the endless message first, then the dump.
  void theToolDropsItAndTakesTheDumpAfterIt() {
    const QString name = QString("Flood Box %1").arg(getpid());
    FloodPeer peer(name);
    QVERIFY(peer.Running());
    const QString out = dir_.filePath("received.syx");
    QProcess cli;
    cli.start(KNOBRIG_CLI, {"receive", "--port", name, "--timeout", "20", "-o", out});
    QVERIFY(cli.waitForStarted());
    Growth growth;
    bool requested = false;
    QElapsedTimer t;
    t.start();
    while (!requested && t.elapsed() < 15000) {
      for (const QByteArray& m : peer.Received()) requested = requested || m == QByteArray::fromHex("f000007e4505f7");
      QTest::qWait(10);
    }
    QVERIFY2(requested, "no dump request came");
    growth.Begin(cli.processId());
    const auto sample = [&] { growth.Sample(); };
    QVERIFY(peer.SendFlood(sample));
    const QByteArray dump = DumpBytes(PeersBank());
    for (int k = 0; k < 16; ++k) QVERIFY(peer.Send(dump.mid(265 * k, 265), sample));
    while (cli.state() == QProcess::Running && t.elapsed() < 60000) {
      sample();
      cli.waitForFinished(10);
    }
    qInfo("grew by %lld KiB", growth.Kib());
    QVERIFY(growth.Kib() < kGrowthLimitKib);
    QCOMPARE(cli.exitCode(), 0);
    QCOMPARE(QString::fromUtf8(cli.readAllStandardError()).trimmed(),
             QString("knobrig64e: 1 SysEx message longer than 256000 bytes dropped"));
    QFile file(out);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), dump);
  }

  // The simulator hears the endless message, then a bank change request, which it answers.
  void theSimulatorDropsItAndAnswersTheNextRequest() {
    BoxSim box({});
    QVERIFY(box.Started());
    FloodPeer peer(QString("Flood Peer %1").arg(getpid()));
    QVERIFY(peer.Running());
    bool made = false;
    QCOMPARE(peer.Client().Connect(midi::JackClient::kOutput, box.InPort().toStdString(), made), 0);
    QCOMPARE(peer.Client().Connect(midi::JackClient::kInput, box.OutPort().toStdString(), made), 0);
    Growth growth;
    growth.Begin(box.Pid());
    const auto sample = [&] { growth.Sample(); };
    QVERIFY(peer.SendFlood(sample));
    QVERIFY(peer.Send(QByteArray::fromHex("f000007e450802f7"), sample));
    std::vector<QByteArray> answers;
    QElapsedTimer t;
    t.start();
    while (answers.empty() && t.elapsed() < 20000) {
      answers = peer.Received();
      sample();
      QTest::qWait(10);
    }
    qInfo("grew by %lld KiB", growth.Kib());
    QVERIFY(growth.Kib() < kGrowthLimitKib);
    QCOMPARE(answers.size(), size_t{1});
    QCOMPARE(answers[0].left(6), QByteArray::fromHex("f000007e450f"));  // an acknowledge
    QCOMPARE(answers[0].mid(7), QByteArray::fromHex("02f7"));            // for bank 3
    // Its lines are read as they come, by the event loop.
    QTRY_COMPARE(box.LinesStartingWith("recv"),
                 QStringList{"recv F0 00 00 7E 45 08 02 F7 (8 bytes) bank change request to bank #3"});
    QCOMPARE(box.LinesStartingWith("dropped"), QStringList{"dropped 1 SysEx message longer than 256000 bytes"});
  }
};

QTEST_MAIN(CliLongSysexTest)
#include "cli_long_sysex_test.moc"
