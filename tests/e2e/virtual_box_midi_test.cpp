#include <rtmidi/RtMidi.h>

#include <QProcess>
#include <QtTest>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/knob.h"
#include "platform/midi_ports.h"
#include "platform/pad_button.h"
#include "support/midi_peers.h"
#include "support/test_windows.h"
#include "support/window_on_box.h"

namespace {

using Bytes = std::vector<unsigned char>;

// A MIDI input of our own on the JACK server, standing in for the synthesizer the box drives.
class Peer {
 public:
  static constexpr const char* kClient = "vbox-peer";

  bool Open(QString& why) {
    QProcess lsp;
    lsp.start("jack_lsp", {});
    if (!lsp.waitForFinished(5000) || lsp.exitStatus() != QProcess::NormalExit || lsp.exitCode() != 0) {
      why = "no JACK server is running";
      return false;
    }
    try {
      in_ = std::make_unique<RtMidiIn>(RtMidi::UNIX_JACK, kClient);
      in_->ignoreTypes(false, true, true);
      in_->setCallback(&Peer::Received, this);
      in_->openVirtualPort("in");
      return true;
    } catch (const RtMidiError& e) {
      why = QString::fromStdString(e.getMessage());
      return false;
    }
  }

  std::vector<Bytes> Messages() {
    std::lock_guard<std::mutex> lock(mutex_);
    return messages_;
  }
  void Clear() {
    std::lock_guard<std::mutex> lock(mutex_);
    messages_.clear();
  }

 private:
  static void Received(double, std::vector<unsigned char>* message, void* self) {
    auto* peer = static_cast<Peer*>(self);
    std::lock_guard<std::mutex> lock(peer->mutex_);
    peer->messages_.push_back(*message);
  }

  std::unique_ptr<RtMidiIn> in_;
  std::mutex mutex_;
  std::vector<Bytes> messages_;
};

}  // namespace

class VirtualBoxMidiTest : public QObject {
  Q_OBJECT

 private slots:
  // The virtual box's knob and button reach a peer on the MIDI system through the output port.
  void knobAndButtonReachThePeer() {
    Peer peer;
    QString why;
    if (!peer.Open(why)) QSKIP(qPrintable("no MIDI peer: " + why));

    TestWindows w(SystemMidiPorts());  // the output's device list is read now, with the peer on it
    TForm1& f = *w.form;
    if (f.MidiOut1->NumDevs() == 0) QSKIP("the MIDI output component lists no devices");
    int port = -1;
    QStringList names;
    for (int i = 0; i < f.MidiOut1->NumDevs(); ++i) {
      names << f.MidiOut1->DeviceName(i);
      if (f.MidiOut1->DeviceName(i).contains(Peer::kClient)) port = i;
    }
    QVERIFY2(port >= 0, qPrintable("peer not among: " + names.join(", ")));
    f.MidiOut1->SetPort(port);
    f.MidiOut1->SetUsing(true);
    QVERIFY(f.MidiOut1->Using());

    f.ShowZezozErivClick();
    peer.Clear();
    f.Knobs[3]->SetPosition(64);
    QTRY_COMPARE(peer.Messages(), std::vector<Bytes>{Bytes({0xB0, 0x03, 0x40})});

    peer.Clear();
    QTest::mousePress(f.VirtualButtons[0], Qt::LeftButton, {}, QPoint(5, 5));
    QTest::mouseRelease(f.VirtualButtons[0], Qt::LeftButton, {}, QPoint(5, 5));
    QTRY_COMPARE(peer.Messages(), (std::vector<Bytes>{{0x90, 0x18, 0x7F}, {0x90, 0x18, 0x00}}));
    f.MidiOut1->SetUsing(false);
  }

  // Trying the bank against the box simulator: it prints what the knob and the button send (and
  // answers none of it), so the user can watch them arrive.
  void simulatorPrintsTheKnobAndButton() {
    if (!JackReachable()) QSKIP("no JACK server is running");
    WindowOnBox rig;
    QVERIFY2(rig.Ready(), qPrintable(rig.problem));
    BoxSim& box = rig.box;
    TForm1& f = rig.form;
    f.ShowZezozErivClick();
    f.Knobs[3]->SetPosition(64);
    QTest::mousePress(f.VirtualButtons[0], Qt::LeftButton, {}, QPoint(5, 5));
    QTest::mouseRelease(f.VirtualButtons[0], Qt::LeftButton, {}, QPoint(5, 5));
    const QStringList want = {"recv B0 03 40 (3 bytes) controller on channel 1, no answer",
                              "recv 90 18 7F (3 bytes) note on on channel 1, no answer",
                              "recv 90 18 00 (3 bytes) note on on channel 1, no answer"};
    QTRY_VERIFY2(box.LinesStartingWith("recv ") == want, qPrintable(box.Lines().join('\n')));
    QVERIFY2(box.LinesStartingWith("sent ").isEmpty(), qPrintable(box.Lines().join('\n')));
  }
};

QTEST_MAIN(VirtualBoxMidiTest)
#include "virtual_box_midi_test.moc"
