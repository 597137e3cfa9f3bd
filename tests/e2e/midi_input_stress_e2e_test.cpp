// A peer floods the input port with short messages and two dumps while the window keeps working:
// everything arrives, in order, on the window's thread.
#include <jack/jack.h>
#include <rtmidi/RtMidi.h>
#include <unistd.h>

#include <QComboBox>
#include <QElapsedTimer>
#include <QLabel>
#include "platform/message_log_view.h"
#include <QThread>
#include <QTimer>
#include <QtTest>
#include <atomic>
#include <memory>
#include <thread>

#include "app/module_state.h"
#include "bank/default_bank.h"
#include "bank/dump_codec.h"
#include "platform/midi_ports.h"
#include "platform/spin_edit.h"
#include "support/midi_peers.h"
#include "support/test_windows.h"
#include "support/window_on_box.h"
#include "support/encoded_bank.h"

namespace {

constexpr int kShorts = 10000;
constexpr int kInFlight = 64;

std::vector<uint8_t> Dump(uint8_t marker) {
  bank::BankImage im = bank::DefaultBankImage();
  im.bytes[0x100] = marker;
  return EncodedDump(im);
}

// Message number i as a unique note-on.
std::array<uint8_t, 3> Short(int i) {
  return {static_cast<uint8_t>(0x90 | (i & 0x0F)), static_cast<uint8_t>((i >> 4) & 0x7F),
          static_cast<uint8_t>((i >> 11) & 0x7F)};
}

// Counts the xruns of the JACK server: a cycle that a client missed loses its MIDI, whoever is to
// blame (a ThreadSanitizer build stops every thread now and then).
struct XrunWatch {
  jack_client_t* client = nullptr;
  std::atomic<int> xruns{0};
  XrunWatch() {
    client = jack_client_open(("xrun watch " + std::to_string(getpid())).c_str(), JackNoStartServer, nullptr);
    if (!client) return;
    jack_set_xrun_callback(client, [](void* self) { ++static_cast<XrunWatch*>(self)->xruns; return 0; }, this);
    jack_activate(client);
  }
  ~XrunWatch() {
    if (client) jack_client_close(client);
  }
};

}  // namespace

class MidiInputStressE2eTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() {
    REQUIRE_JACK_SERVER();
  }

  void floodArrivesWholeAndInOrder() {
    // A run that JACK itself broke with an xrun does not count; one without must be perfect.
    XrunWatch watch;
    for (int attempt = 1; attempt <= 5; ++attempt) {
      const int xrunsBefore = watch.xruns;
      bool broken = false;
      Flood(watch, broken);
      if (QTest::currentTestFailed() || !broken) return;
      QVERIFY2(watch.xruns > xrunsBefore, "messages were lost without an xrun");
      qWarning("attempt %d broken by %d JACK xrun(s); again", attempt, watch.xruns - xrunsBefore);
    }
    QFAIL("every attempt was broken by JACK xruns");
  }

 private:
  // One flood; `broken` when it could not complete because JACK dropped a cycle.
  void Flood(XrunWatch& watch, bool& broken) {
    const int xrunsBefore = watch.xruns;
    const std::string client = "Stress Peer " + std::to_string(getpid());
    RtMidiOut peer(RtMidi::UNIX_JACK, client);
    peer.openVirtualPort("out");
    TestWindows w(SystemMidiPorts());
    TForm1& f = *w.form;
    QVERIFY(SelectPortByName(f.MIDIInComboBox, QString::fromStdString(client + ":out")) > 0);
    f.MIDIOutComboBoxChange();
    QVERIFY(f.MidiIn1->Using());

    QThread* const ui = QThread::currentThread();
    std::vector<int> got;
    got.reserve(kShorts);
    std::atomic<int> received{0};
    std::atomic<bool> heard{false};
    bool offThread = false;
    connect(f.MidiIn1, &TMidiIn::OnShort, this, [&](int status, int first, int second) {
      offThread |= QThread::currentThread() != ui;
      if (status == 0xBF) {  // the peer's hello before the flood
        heard = true;
        return;
      }
      got.push_back((status & 0x0F) | first << 4 | second << 11);
      received = static_cast<int>(got.size());
    });
    QStringList log;  // every line written, also those the busy window drops from its list
    connect(f.ListBox, &MessageLogView::LinesAdded, this, [&](int a, int b) {
      for (int i = a; i <= b; ++i) log << f.ListBox->Line(i);
    });
    // The window works meanwhile: the log and the fields change under the flood.
    QTimer busy;
    int ticks = 0;
    connect(&busy, &QTimer::timeout, this, [&] {
      f.WriteMsg("busy " + std::to_string(++ticks));
      f.PatternNumber->setValue(1 + ticks % 64);
    });
    busy.start(2);

    const std::vector<uint8_t> dumpA = Dump(0x11), dumpB = Dump(0x22);
    f.ResetReceiverBuffer();
    std::atomic<bool> done{false}, stop{false};
    // As fast as the window takes it: a JACK MIDI port carries only so much per cycle and drops
    // the rest, so the peer keeps at most a window of messages on their way, as flow control
    // would, and begins once the connection carries its hello.
    std::thread sender([&] {
      const unsigned char hello[3] = {0xBF, 0x7F, 0x7F};
      while (!heard && !stop) {
        peer.sendMessage(hello, 3);
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
      }
      auto waitFor = [&](int count) {
        while (received.load() < count && !stop) std::this_thread::sleep_for(std::chrono::microseconds(50));
      };
      for (int i = 0; i < kShorts && !stop; ++i) {
        if (i == 3000 || i == 7000) {
          waitFor(i);
          peer.sendMessage(i == 3000 ? &dumpA : &dumpB);
        }
        waitFor(i - kInFlight);
        const auto m = Short(i);
        peer.sendMessage(m.data(), m.size());
      }
      done = true;
    });
    struct Join {
      std::thread& t;
      std::atomic<bool>& stop;
      ~Join() {
        stop = true;
        if (t.joinable()) t.join();
      }
    } join{sender, stop};
    QElapsedTimer sinceProgress;
    sinceProgress.start();
    size_t seen = 0;
    auto complete = [&] { return done && got.size() >= size_t(kShorts) && ReceiverBuffer.blockCount >= 32; };
    while (!complete()) {
      QTest::qWait(20);
      if (got.size() != seen) seen = got.size(), sinceProgress.restart();
      if (sinceProgress.elapsed() > 3000) break;
    }
    busy.stop();
    QTest::qWait(100);
    if (!complete() || got != Expected() || ReceiverBuffer.byteCount != 8480) {
      if (watch.xruns > xrunsBefore) {
        broken = true;
        return;
      }
    }
    QVERIFY2(complete(), qPrintable(QString("sent all: %1, shorts: %2, blocks: %3")
                                        .arg(done.load()).arg(got.size()).arg(ReceiverBuffer.blockCount)));

    QVERIFY(!offThread);
    QCOMPARE(got.size(), size_t(kShorts));
    for (int i = 0; i < kShorts; ++i) QCOMPARE(got[size_t(i)], i);
    // Both dumps collected byte for byte; the first taken over, the second refused as a 32-block input.
    QCOMPARE(ReceiverBuffer.byteCount, 8480);
    QVERIFY(std::equal(dumpA.begin(), dumpA.end(), ReceiverBuffer.data.begin()));
    QVERIFY(std::equal(dumpB.begin(), dumpB.end(), ReceiverBuffer.data.begin() + 4240));
    QCOMPARE(BankImage.bytes[0x100], uint8_t(0x11));
    QCOMPARE(log.filter("Received SysEx block #").size(), 32);
    QCOMPARE(log.filter("Copied SysEx Dump to Configuration Structure").size(), 1);
    QVERIFY(log.contains("ERROR: Dump data not taken due to previous error(s)!"));
    QVERIFY(log.filter("invalid status").isEmpty());
  }

  static std::vector<int> Expected() {
    std::vector<int> v(kShorts);
    for (int i = 0; i < kShorts; ++i) v[size_t(i)] = i;
    return v;
  }
};

QTEST_MAIN(MidiInputStressE2eTest)
#include "midi_input_stress_e2e_test.moc"
