// The status line and the enabled controls for each state of the real ports.
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QtTest>

#include "platform/midi_ports.h"
#include "platform/spin_edit.h"
#include "support/midi_peers.h"
#include "support/settings_store.h"
#include "support/test_windows.h"
#include "support/window_on_box.h"

// Puts the real window beside two simulated boxes, one running and one stopped once its ports are
// in the window's lists, and reads the status back after a change of ports or the start of a
// transfer. A choice sets both lists first and then runs the change handler once, so a row never
// shows a half-made choice. The second test takes list positions from one window, stores them and
// opens another window to see them used.
class PortStatusE2eTest : public QObject {
  Q_OBJECT

  struct Shown {
    QString text;
    QString colour;
    // True when both the send and the request button are enabled, so false says that at least one
    // is off, not which.
    bool buttons;
    bool lists;
  };
  static Shown Status(TForm1& f) {
    return {f.StatusLabel->text(), StatusColourOf(f.StatusLabel),
            f.SlowSendToKnobrig->isEnabled() && f.RequestSysexDump->isEnabled(),
            f.MIDIInComboBox->isEnabled() && f.MIDIOutComboBox->isEnabled()};
  }
  // Position 0 is "None", so >= 0 lets it through while a name missing from the list fails. A
  // failed QVERIFY returns from this helper alone, and the test goes on with the row after it.
  static void Choose(TForm1& f, const QString& in, const QString& out) {
    QVERIFY(SelectPortByName(f.MIDIInComboBox, in) >= 0);
    QVERIFY(SelectPortByName(f.MIDIOutComboBox, out) >= 0);
    f.MIDIOutComboBoxChange();
  }
// A macro because QCOMPARE leaves the function it stands in: here a mismatch ends the test itself
// and names the row's line. It compares once without waiting, so a state that comes later has to
// be waited for first.
#define CHECK_STATUS(f, t, c, b, l)                \
  do {                                             \
    const Shown s = Status(f);                     \
    QCOMPARE(s.text, QString(t));                  \
    QCOMPARE(s.colour, QString(c));                \
    QCOMPARE(s.buttons, b);                        \
    QCOMPARE(s.lists, l);                          \
  } while (0)

 private slots:
  void initTestCase() {
    REQUIRE_JACK_SERVER();
  }

  void eachRowOfTheStatus() {
    StoreSettings({});
    // Both boxes start before the window, whose lists are filled as it opens; there is no rescan
    // in this test.
    BoxSim box({});
    BoxSim gone({});
    QVERIFY(box.Started() && gone.Started());
    TestWindows w(SystemMidiPorts());
    TForm1& f = *w.form;
    gone.Stop();  // listed, but no longer there to be opened

    CHECK_STATUS(f, "No MIDI IN Port Selected", "red", false, true);
    Choose(f, "None", box.InPort());
    QVERIFY(f.MidiOut1->Using());
    CHECK_STATUS(f, "No MIDI IN Port Selected", "red", false, true);  // output open alone is not enough
    Choose(f, gone.OutPort(), box.InPort());
    CHECK_STATUS(f, "MIDI IN Port not ready!", "red", false, true);
    Choose(f, box.OutPort(), "None");
    CHECK_STATUS(f, "No MIDI OUT Port Selected", "red", false, true);
    Choose(f, box.OutPort(), gone.InPort());
    CHECK_STATUS(f, "MIDI OUT Port not ready!", "red", false, true);
    Choose(f, box.OutPort(), box.InPort());  // a new choice opens again after a failure
    CHECK_STATUS(f, "Ready for data transfer", "teal", true, true);

    f.SysexSendSpeed->setValue(0);
    QTest::mouseClick(f.SlowSendToKnobrig, Qt::LeftButton);
    CHECK_STATUS(f, "Sending SysEx Data", "blue", false, false);
    // The same row is checked at a later stage of the sending, to show that the controls stay off
    // beyond the click itself.
    QTRY_VERIFY_WITH_TIMEOUT(f.SysexHeadTimer->isActive(), 3000);
    CHECK_STATUS(f, "Sending SysEx Data", "blue", false, false);
    QTRY_COMPARE_WITH_TIMEOUT(f.StatusLabel->text(), QString("Ready for data transfer"), 5000);
    CHECK_STATUS(f, "Ready for data transfer", "teal", true, true);

    // During the wait of a dump request nothing else can start.
    QTest::mouseClick(f.RequestSysexDump, Qt::LeftButton);
    // This differs from the ready row in the buttons alone: text, colour and lists stay as they
    // were.
    CHECK_STATUS(f, "Ready for data transfer", "teal", false, true);
    QTRY_VERIFY_WITH_TIMEOUT(f.RequestSysexDump->isEnabled(), 3000);
  }

  void storedPortsAreOpenedAtStart() {
    BoxSim box({});
    QVERIFY(box.Started());
    auto names = [](QComboBox* list) {
      QStringList n;
      for (int i = 0; i < list->count(); ++i) n << list->itemText(i);
      return n;
    };
    // Indexes mean something only while the server's ports stay the same: other tests' clients
    // come and go on a shared server, so try until two windows in a row see the same lists.
    for (int attempt = 0; attempt < 5; ++attempt) {
      QStringList ins, outs;
      int in = 0, out = 0;
      {
        // This window serves to learn the positions and is gone before the settings are written
        // and the next one opens.
        TestWindows w(SystemMidiPorts());
        in = SelectPortByName(w.form->MIDIInComboBox, box.OutPort());
        out = SelectPortByName(w.form->MIDIOutComboBox, box.InPort());
        ins = names(w.form->MIDIInComboBox);
        outs = names(w.form->MIDIOutComboBox);
      }
      QVERIFY(in > 0 && out > 0);
      // No port name is given beside the numbers, so the position has to decide.
      StoreSettings({{"MIDI_IN_PORT", QString::number(in)}, {"MIDI_OUT_PORT", QString::number(out)}});
      TestWindows w(SystemMidiPorts());
      TForm1& f = *w.form;
      // Checked before the positions: if a client had appeared ahead of the box, a port stored as
      // 2 could now be at 3, and the test would fail for a reason outside the program.
      if (names(f.MIDIInComboBox) != ins || names(f.MIDIOutComboBox) != outs) continue;
      QCOMPARE(f.MIDIInComboBox->currentIndex(), in);
      QCOMPARE(f.MIDIOutComboBox->currentIndex(), out);
      QVERIFY(f.MidiIn1->Using() && f.MidiOut1->Using());
      CHECK_STATUS(f, "Ready for data transfer", "teal", true, true);
      return;
    }
    QSKIP("the server's ports kept changing");
  }
};

QTEST_MAIN(PortStatusE2eTest)
#include "port_status_e2e_test.moc"
