// A peer on the JACK dummy server plays into the window's MIDI In and listens on its MIDI Out:
// learn mode takes the events it sends, and the virtual box's knobs follow them and echo them.
#include <rtmidi/RtMidi.h>
#include <unistd.h>

#include <QCheckBox>
#include <QComboBox>
#include <QSignalSpy>
#include <QTabWidget>
#include <QtTest>
#include <memory>
#include <mutex>

#include "app/module_state.h"
#include "platform/knob.h"
#include "platform/midi_ports.h"
#include "platform/spin_edit.h"
#include "support/midi_peers.h"
#include "support/test_windows.h"
#include "support/window_on_box.h"

namespace {

using Msg = QList<int>;

// The peer: a port that plays into the window and one that hears what the window sends.
struct Peer {
  Peer() {
    const std::string base = "Incoming Peer " + std::to_string(getpid());
    out = std::make_unique<RtMidiOut>(RtMidi::UNIX_JACK, base);
    out->openVirtualPort("out");
    in = std::make_unique<RtMidiIn>(RtMidi::UNIX_JACK, base + " Ears");
    in->setCallback(&Peer::Heard, this);
    in->openVirtualPort("in");
    outName = QString::fromStdString(base + ":out");
    inName = QString::fromStdString(base + " Ears:in");
  }
  void Send(const Msg& m) {
    const std::vector<unsigned char> bytes(m.begin(), m.end());
    out->sendMessage(&bytes);
  }
  QList<Msg> Echoes() {
    std::lock_guard<std::mutex> lock(mutex);
    return heard;
  }
  static void Heard(double, std::vector<unsigned char>* m, void* self) {
    auto* p = static_cast<Peer*>(self);
    std::lock_guard<std::mutex> lock(p->mutex);
    p->heard << Msg(m->begin(), m->end());
  }

  std::unique_ptr<RtMidiOut> out;
  std::unique_ptr<RtMidiIn> in;
  QString outName, inName;
  std::mutex mutex;
  QList<Msg> heard;
};

}  // namespace

class IncomingMidiE2eTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() {
    REQUIRE_JACK_SERVER();
  }

  void learnAndFollowOverJack() {
    Peer peer;
    TestWindows w(SystemMidiPorts());
    TForm1& f = *w.form;
    QVERIFY(SelectPortByName(f.MIDIInComboBox, peer.outName) > 0);
    QVERIFY(SelectPortByName(f.MIDIOutComboBox, peer.inName) > 0);
    f.MIDIOutComboBoxChange();
    QVERIFY(f.MidiIn1->Using());
    QVERIFY(f.MidiOut1->Using());
    QSignalSpy arrived(f.MidiIn1, &TMidiIn::OnShort);
    // Everything sent before this marker has been handled once the marker arrives; a Note Off is
    // ignored by the window, so it changes nothing itself.
    auto handledUpTo = [&](int marker, int timeout = 5000) {
      arrived.clear();
      peer.Send({0x80, marker, 0});
      return QTest::qWaitFor([&] { return !arrived.isEmpty() && arrived.last()[1].toInt() == marker; }, timeout);
    };
    // The connection carries messages once a marker gets through.
    bool connected = false;
    for (int attempt = 0; attempt < 20 && !connected; ++attempt) connected = handledUpTo(1, 500);
    QVERIFY(connected);

    // Learn Enc, encoder 5.
    f.PotNumber->setValue(5);
    f.LearnPot->setChecked(true);
    peer.Send({0xB1, 0x07, 0x40});
    QTRY_COMPARE(int(BankImage.encoder(5, bank::kEncByte0)), 0x31);
    QCOMPARE(int(BankImage.encoder(5, bank::kEncByte1)), 7);
    QCOMPARE(f.PageControl1->currentWidget(), f.PotSettings);

    // Learn Button, button 3: the mode stays on.
    f.ButtNumber->setValue(3);
    f.LearnButt->setChecked(true);
    peer.Send({0x99, 0x24, 0x64});
    QTRY_COMPARE(int(BankImage.button(3, bank::kButtByte0)), 0x19);
    QCOMPARE(int(BankImage.button(3, bank::kButtByte1)), 0x24);
    QCOMPARE(int(BankImage.button(3, bank::kButtByte2)), 0x64);
    QCOMPARE(f.PageControl1->currentWidget(), f.ButtSettings);
    QVERIFY(f.LearnButt->isChecked());

    // A Note Off and a clock byte change nothing.
    const auto before = BankImage.bytes;
    peer.Send({0x89, 0x10, 0x20});
    peer.Send({0xF8});
    QVERIFY(handledUpTo(2));
    QVERIFY(BankImage.bytes == before);
    QVERIFY(f.LearnButt->isChecked());

    // Following the default bank again: B0 05 40 turns knob 5 and goes out again.
    f.LearnButt->setChecked(false);
    QVERIFY(f.LoadBuiltInBank());
    f.ShowZezozErivClick();
    f.vMotPots->setChecked(true);
    peer.Send({0xB0, 0x05, 0x40});
    QTRY_COMPARE(peer.Echoes(), QList<Msg>({{0xB0, 0x05, 0x40}}));
    QCOMPARE(f.Knobs[5]->Position(), 64);
    QCOMPARE(int(BankImage.encoderValue(5)), 64);

    // Following off, then the window closed: nothing changes and nothing is sent.
    for (const char* step : {"following off", "window closed"}) {
      if (QByteArray(step) == "following off") {
        f.vMotPots->setChecked(false);
      } else {
        f.vMotPots->setChecked(true);
        ZezozEriv->hide();
      }
      peer.Send({0xB0, 0x05, 0x10});
      QVERIFY2(handledUpTo(3), step);
      QTest::qWait(150);  // several JACK cycles: an echo would have reached the peer
      QCOMPARE(peer.Echoes().size(), 1);
      QCOMPARE(f.Knobs[5]->Position(), 64);
      QCOMPARE(int(BankImage.encoderValue(5)), 64);
    }
  }
};

QTEST_MAIN(IncomingMidiE2eTest)
#include "incoming_midi_e2e_test.moc"
