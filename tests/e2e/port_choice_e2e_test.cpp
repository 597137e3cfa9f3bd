// Ports are kept by name over JACK: across runs whose port order differs, and through a rescan
// after a device went and came back.
#include <jack/jack.h>
#include <unistd.h>

#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QtTest>

#include "platform/jack_client_core.h"
#include "platform/midi_ports.h"
#include "support/midi_peers.h"
#include "support/settings_store.h"
#include "support/test_windows.h"
#include "support/window_on_box.h"

namespace {

// A device on the MIDI system: one JACK client whose MIDI ports are registered in the given
// order, each as a source for the window's input and a sink ("<name> in") for its output.
class Peer {
 public:
  Peer(const QString& client, const QStringList& ports) {
    std::lock_guard<std::mutex> lock(midi::JackLifeLock());  // beside the window's client
    client_ = jack_client_open(client.toUtf8().constData(), JackOptions(JackNoStartServer | JackUseExactName),
                               nullptr);
    if (!client_) return;
    for (const QString& p : ports) {
      jack_port_register(client_, p.toUtf8().constData(), JACK_DEFAULT_MIDI_TYPE, JackPortIsOutput, 0);
      jack_port_register(client_, (p + " in").toUtf8().constData(), JACK_DEFAULT_MIDI_TYPE, JackPortIsInput, 0);
    }
    jack_activate(client_);
  }
  ~Peer() {
    std::lock_guard<std::mutex> lock(midi::JackLifeLock());
    if (client_) jack_client_close(client_);
  }
  bool Up() const { return client_ != nullptr; }

 private:
  jack_client_t* client_ = nullptr;
};

QString Client() { return QString("Replug %1").arg(getpid()); }
QString Source(const QString& port) { return Client() + ":" + port; }
QString Sink(const QString& port) { return Client() + ":" + port + " in"; }

void Choose(TForm1& f, const QString& port) {
  QVERIFY(SelectPortByName(f.MIDIInComboBox, Source(port)) > 0);
  QVERIFY(SelectPortByName(f.MIDIOutComboBox, Sink(port)) > 0);
  f.MIDIOutComboBoxChange();
}

QPushButton* RescanButton(TForm1& f) { return f.findChild<QPushButton*>("RescanPorts"); }

}  // namespace

class PortChoiceE2eTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() {
    REQUIRE_JACK_SERVER();
  }

  void theSamePortByNameAfterARestartInAnotherOrder() {
    StoreSettings({});
    int in = 0, out = 0;
    {
      Peer peer(Client(), {"Alpha", "Beta", "Gamma"});
      QVERIFY(peer.Up());
      TestWindows w(SystemMidiPorts());
      Choose(*w.form, "Alpha");
      in = w.form->MIDIInComboBox->currentIndex();
      out = w.form->MIDIOutComboBox->currentIndex();
      w.form->show();
      QVERIFY(w.form->close());
    }
    QCOMPARE(ProgramSettings().value("MIDI_IN_PORT_NAME").toString(), Source("Alpha"));
    QCOMPARE(ProgramSettings().value("MIDI_OUT_PORT_NAME").toString(), Sink("Alpha"));

    Peer peer(Client(), {"Omega", "Gamma", "Beta", "Alpha"});
    QVERIFY(peer.Up());
    TestWindows w(SystemMidiPorts());
    TForm1& f = *w.form;
    QCOMPARE(f.MIDIInComboBox->currentText(), Source("Alpha"));
    QCOMPARE(f.MIDIOutComboBox->currentText(), Sink("Alpha"));
    // The stored numbers now stand for other ports: the names decided.
    QVERIFY(f.MIDIInComboBox->itemText(in) != Source("Alpha"));
    QVERIFY(f.MIDIOutComboBox->itemText(out) != Sink("Alpha"));
    QVERIFY(f.MidiIn1->Using() && f.MidiOut1->Using());
  }

  void aStoredNameThatIsGoneLeavesTheIndexRule() {
    Peer peer(Client(), {"Delta"});
    QVERIFY(peer.Up());
    StoreSettings({{"MIDI_IN_PORT", "1"}, {"MIDI_IN_PORT_NAME", Source("Unplugged")}, {"MIDI_OUT_PORT", "0"}});
    TestWindows w(SystemMidiPorts());
    QCOMPARE(w.form->MIDIInComboBox->currentIndex(), 1);
    QCOMPARE(w.form->MIDIOutComboBox->currentIndex(), 0);
  }

  void rescanKeepsTheChoiceAndShowsAVanishedPort() {
    StoreSettings({});
    auto peer = std::make_unique<Peer>(Client(), QStringList{"Keys", "Pads"});
    QVERIFY(peer->Up());
    TestWindows w(SystemMidiPorts());
    TForm1& f = *w.form;
    Choose(f, "Pads");
    QCOMPARE(f.StatusLabel->text(), QString("Ready for data transfer"));
    QCOMPARE(RescanButton(f)->text(), QString("Rescan"));

    // Another device comes first now: the choice stays on the same port.
    Peer early(Client() + " early", {"First"});
    QVERIFY(early.Up());
    QTest::mouseClick(RescanButton(f), Qt::LeftButton);
    QVERIFY(f.MIDIInComboBox->findText(Client() + " early:First") > 0);
    QCOMPARE(f.MIDIInComboBox->currentText(), Source("Pads"));
    QCOMPARE(f.MIDIOutComboBox->currentText(), Sink("Pads"));
    QCOMPARE(f.StatusLabel->text(), QString("Ready for data transfer"));
    QVERIFY(f.MIDIInComboBox->findText("Knobrig64E Editor:MIDI Out") < 0);  // never the program's own

    // Unplugged: "None", and the status line and the log say so.
    peer.reset();
    f.ListBoxClick();
    QTest::mouseClick(RescanButton(f), Qt::LeftButton);
    QCOMPARE(f.MIDIInComboBox->currentText(), QString("None"));
    QCOMPARE(f.MIDIOutComboBox->currentText(), QString("None"));
    QCOMPARE(f.StatusLabel->text(), QString("MIDI IN Port not found!"));
    QCOMPARE(StatusColourOf(f.StatusLabel), QString("red"));
    QCOMPARE(LogLines(f), (QStringList{"MIDI IN Port '" + Source("Pads") + "' not found, None selected",
                                       "MIDI OUT Port '" + Sink("Pads") + "' not found, None selected"}));
    QVERIFY(!f.MidiIn1->Using() && !f.MidiOut1->Using());

    // Plugged in again: the next rescan takes it back.
    peer = std::make_unique<Peer>(Client(), QStringList{"Pads"});
    QTest::mouseClick(RescanButton(f), Qt::LeftButton);
    QCOMPARE(f.MIDIInComboBox->currentText(), Source("Pads"));
    QCOMPARE(f.MIDIOutComboBox->currentText(), Sink("Pads"));
    QCOMPARE(f.StatusLabel->text(), QString("Ready for data transfer"));
  }
};

QTEST_MAIN(PortChoiceE2eTest)
#include "port_choice_e2e_test.moc"
