// The editor's own JACK client in a patchbay: its two ports exist from the start, connections
// made outside the program stay whatever the port lists choose, and an endless SysEx message is
// dropped without losing the dump that follows it.
#include <jack/jack.h>
#include <jack/midiport.h>
#include <unistd.h>

#include <QComboBox>
#include <QProcess>
#include <QSignalSpy>
#include <QtTest>
#include <atomic>
#include <mutex>
#include <vector>

#include "app/module_state.h"
#include "app/port_choice.h"
#include "bank/default_bank.h"
#include "bank/dump_codec.h"
#include "platform/jack_client_core.h"
#include "platform/midi_ports.h"
#include "platform/own_ports_core.h"
#include "support/midi_peers.h"
#include "support/settings_store.h"
#include "support/test_windows.h"

namespace {

using Bytes = std::vector<uint8_t>;

const QString kOwnIn = QString(ports::kEditorClient) + ":MIDI In";
const QString kOwnOut = QString(ports::kEditorClient) + ":MIDI Out";

// Another program on the JACK server: a source and a sink port of each name, and a process
// callback that sends the events it is given, as many per cycle as fit.
class Peer {
 public:
  Peer(const QString& client, const QStringList& names) : name_(client) {
    std::lock_guard<std::mutex> lock(midi::JackLifeLock());
    client_ = jack_client_open(client.toUtf8().constData(), JackOptions(JackNoStartServer | JackUseExactName), nullptr);
    if (!client_) return;
    for (const QString& n : names) {
      jack_port_t* p = jack_port_register(client_, n.toUtf8().constData(), JACK_DEFAULT_MIDI_TYPE, JackPortIsOutput, 0);
      if (!sender_) sender_ = p;
      p = jack_port_register(client_, (n + " in").toUtf8().constData(), JACK_DEFAULT_MIDI_TYPE, JackPortIsInput, 0);
      if (!receiver_) receiver_ = p;
    }
    jack_set_process_callback(client_, &Peer::Process, this);
    jack_activate(client_);
  }
  ~Peer() {
    std::lock_guard<std::mutex> lock(midi::JackLifeLock());
    if (client_) jack_client_close(client_);
  }
  bool Up() const { return client_ != nullptr; }
  QString Source(const QString& n) const { return name_ + ":" + n; }
  QString Sink(const QString& n) const { return name_ + ":" + n + " in"; }

  // Connects two ports as a patchbay would; the peer's own client does it.
  bool Patch(const QString& from, const QString& to) {
    return jack_connect(client_, from.toUtf8().constData(), to.toUtf8().constData()) == 0;
  }
  bool Connected(const QString& a, const QString& b) const {
    jack_port_t* p = jack_port_by_name(client_, a.toUtf8().constData());
    return p && jack_port_connected_to(p, b.toUtf8().constData());
  }

  // Sends these events from the first source port, in order; set before the sending starts.
  void Send(std::vector<Bytes> events) {
    std::lock_guard<std::mutex> lock(eventsMutex_);
    events_ = std::move(events);
    count_.store(events_.size());
    next_.store(0);
    sending_.store(true);
  }
  bool Sent() const { return sending_.load() && next_.load() >= count_.load(); }

  // The events that reached the first sink port, each as it came.
  std::vector<Bytes> Received() {
    std::lock_guard<std::mutex> lock(receivedMutex_);
    return received_;
  }

 private:
  static int Process(jack_nframes_t frames, void* self) {
    auto* peer = static_cast<Peer*>(self);
    void* in = jack_port_get_buffer(peer->receiver_, frames);
    const uint32_t count = jack_midi_get_event_count(in);
    if (count > 0) {
      std::lock_guard<std::mutex> lock(peer->receivedMutex_);  // a test's peer may wait
      for (uint32_t i = 0; i < count; ++i) {
        jack_midi_event_t e;
        if (jack_midi_event_get(&e, in, i) == 0) peer->received_.emplace_back(e.buffer, e.buffer + e.size);
      }
    }
    void* out = jack_port_get_buffer(peer->sender_, frames);
    jack_midi_clear_buffer(out);
    std::unique_lock<std::mutex> lock(peer->eventsMutex_, std::try_to_lock);  // the next cycle, then
    if (!lock || !peer->sending_.load()) return 0;
    size_t i = peer->next_.load();
    for (; i < peer->events_.size(); ++i) {
      const Bytes& e = peer->events_[i];
      jack_midi_data_t* at = jack_midi_event_reserve(out, 0, e.size());
      if (!at) break;
      std::copy(e.begin(), e.end(), at);
    }
    peer->next_.store(i);
    return 0;
  }

  QString name_;
  jack_client_t* client_ = nullptr;
  jack_port_t* sender_ = nullptr;
  jack_port_t* receiver_ = nullptr;
  std::mutex receivedMutex_;
  std::vector<Bytes> received_;
  std::mutex eventsMutex_;
  std::vector<Bytes> events_;
  std::atomic<size_t> count_{0};
  std::atomic<size_t> next_{0};
  std::atomic<bool> sending_{false};
};

QString PeerName(const char* what) { return QString("Patchbay %1 %2").arg(what).arg(getpid()); }

Bytes Dump(uint8_t marker) {
  auto buf = std::make_unique<bank::SysexBuffer>();
  std::vector<std::string> log;
  bank::BankImage im = bank::DefaultBankImage();
  im.bytes[0x100] = marker;
  bank::EncodeDump(im, *buf, log);
  return Bytes(buf->data.begin(), buf->data.begin() + buf->byteCount);
}

void ChooseIn(TForm1& f, const QString& name) {
  if (name.isEmpty())
    f.MIDIInComboBox->setCurrentIndex(0);
  else
    QVERIFY(SelectPortByName(f.MIDIInComboBox, name) > 0);
  f.MIDIOutComboBoxChange();
}

}  // namespace

class PatchbayE2eTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() {
    if (!JackReachable()) {
      if (qEnvironmentVariableIsSet("JACK_DEFAULT_SERVER")) QFAIL("the JACK server named by JACK_DEFAULT_SERVER is not running");
      QSKIP("no JACK server");
    }
  }

  void theOwnPortsExistFromTheStart() {
    StoreSettings({});
    TestWindows w(SystemMidiPorts());
    QProcess lsp;
    lsp.start("jack_lsp", {"-t"});
    QVERIFY(lsp.waitForFinished(10000));
    const QString listed = QString::fromUtf8(lsp.readAllStandardOutput());
    QVERIFY2(listed.contains(kOwnIn + "\n\t8 bit raw midi"), qPrintable(listed));
    QVERIFY2(listed.contains(kOwnOut + "\n\t8 bit raw midi"), qPrintable(listed));
    // They are no choice in the program's own lists.
    QCOMPARE(w.form->MIDIInComboBox->findText(kOwnOut), -1);
    QCOMPARE(w.form->MIDIOutComboBox->findText(kOwnIn), -1);
  }

  void aConnectionMadeOutsideSurvivesChoosingAndUnchoosing() {
    StoreSettings({});
    TestWindows w(SystemMidiPorts());
    TForm1& f = *w.form;
    Peer peer(PeerName("outside"), {"Keys", "Pads"});
    QVERIFY(peer.Up());
    f.PortChoice->RescanClick();
    QVERIFY(peer.Patch(peer.Source("Keys"), kOwnIn));
    QVERIFY(peer.Patch(kOwnOut, peer.Sink("Keys")));
    QTRY_VERIFY_WITH_TIMEOUT(peer.Connected(peer.Source("Keys"), kOwnIn), 2000);
    QTRY_VERIFY_WITH_TIMEOUT(peer.Connected(kOwnOut, peer.Sink("Keys")), 2000);

    struct Step {
      const char* what;
      QString chosen;
      bool keys, pads;  // connected to our input afterwards
    };
    const Step steps[] = {
        {"the patched port chosen", peer.Source("Keys"), true, false},
        {"None", {}, true, false},
        {"another port chosen", peer.Source("Pads"), true, true},
        {"the patched one again", peer.Source("Keys"), true, false},
        {"another again", peer.Source("Pads"), true, true},
        {"None again", {}, true, false},
    };
    for (const Step& s : steps) {
      ChooseIn(f, s.chosen);
      QCOMPARE(f.MidiIn1->Using(), !s.chosen.isEmpty());
      // A server may take a connection a moment after it was asked for (PipeWire's does).
      QTRY_VERIFY2_WITH_TIMEOUT(peer.Connected(peer.Source("Keys"), kOwnIn) == s.keys, s.what, 2000);
      QTRY_VERIFY2_WITH_TIMEOUT(peer.Connected(peer.Source("Pads"), kOwnIn) == s.pads, s.what, 2000);
    }
    // What comes through the outside connection is heard while the input is open, whichever
    // device it shows, and not while it shows "None".
    QSignalSpy heard(f.MidiIn1, &TMidiIn::OnShort);
    ChooseIn(f, peer.Source("Pads"));
    peer.Send({{0x90, 0x40, 0x7F}});
    QTRY_COMPARE_WITH_TIMEOUT(heard.size(), 1, 5000);
    ChooseIn(f, {});
    peer.Send({{0x80, 0x40, 0x00}});
    QTRY_VERIFY_WITH_TIMEOUT(peer.Sent(), 5000);
    QTest::qWait(200);  // a few cycles
    QCOMPARE(heard.size(), 1);

    // The output likewise.
    QVERIFY(SelectPortByName(f.MIDIOutComboBox, peer.Sink("Keys")) > 0);
    f.MIDIOutComboBoxChange();
    QVERIFY(f.MidiOut1->Using());
    f.MIDIOutComboBox->setCurrentIndex(0);
    f.MIDIOutComboBoxChange();
    QVERIFY(!f.MidiOut1->Using());
    QVERIFY(peer.Connected(kOwnOut, peer.Sink("Keys")));
  }

  // Each SysEx message leaves as one event, a block as much as a whole dump or the longest the
  // port takes; short messages between them keep their order.
  void sysexLeavesWholeAsOneEvent() {
    StoreSettings({});
    TestWindows w(SystemMidiPorts());
    TForm1& f = *w.form;
    Peer peer(PeerName("receiver"), {"Box"});
    QVERIFY(peer.Up());
    f.PortChoice->RescanClick();
    QVERIFY(SelectPortByName(f.MIDIOutComboBox, peer.Sink("Box")) > 0);
    f.MIDIOutComboBoxChange();
    QVERIFY(f.MidiOut1->Using());
    const Bytes dump = Dump(0x33);
    const Bytes block(dump.begin(), dump.begin() + 265);
    Bytes longest(16000, 0x44);
    longest.front() = 0xF0;
    longest.back() = 0xF7;
    QVERIFY(f.MidiOut1->SysEx(block.data(), int(block.size())));
    f.MidiOut1->Put(0xB0, 7, 100);
    QVERIFY(f.MidiOut1->SysEx(dump.data(), int(dump.size())));
    QVERIFY(f.MidiOut1->SysEx(longest.data(), int(longest.size())));
    const std::vector<Bytes> expected = {block, {0xB0, 7, 100}, dump, longest};
    QTRY_COMPARE_WITH_TIMEOUT(peer.Received().size(), expected.size(), 5000);
    QVERIFY(peer.Received() == expected);
  }

  void anEndlessSysexIsDroppedAndTheDumpAfterItArrives() {
    StoreSettings({});
    TestWindows w(SystemMidiPorts());
    TForm1& f = *w.form;
    Peer peer(PeerName("sender"), {"Out"});
    QVERIFY(peer.Up());
    f.PortChoice->RescanClick();
    ChooseIn(f, peer.Source("Out"));
    QVERIFY(f.MidiIn1->Using());

    // 300,000 bytes of SysEx without its end, in parts as a sender hands them over, then a dump.
    std::vector<Bytes> events;
    for (int part = 0; part < 75; ++part) {
      Bytes e(4000, 0x01);
      if (part == 0) e[0] = 0xF0;
      events.push_back(e);
    }
    const Bytes dump = Dump(0x5A);
    for (size_t at = 0; at < dump.size(); at += 265) events.emplace_back(dump.begin() + at, dump.begin() + at + 265);
    f.ResetReceiverBuffer();
    f.ListBoxClick();  // the log starts empty
    BankImage.bytes[0x100] = 0;
    peer.Send(std::move(events));
    QTRY_VERIFY_WITH_TIMEOUT(peer.Sent(), 10000);
    QTRY_COMPARE_WITH_TIMEOUT(BankImage.bytes[0x100], uint8_t(0x5A), 10000);
    QCOMPARE(ReceiverBuffer.byteCount, 4240);
    QTRY_VERIFY(LogLines(f).contains("MIDI IN: 1 SysEx message longer than 256000 bytes dropped"));
    QCOMPARE(LogLines(f).filter("Copied SysEx Dump to Configuration Structure").size(), 1);
  }
};

QTEST_MAIN(PatchbayE2eTest)
#include "patchbay_e2e_test.moc"
