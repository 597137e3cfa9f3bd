// The port lists, the status line and the port rescan over fake MIDI ports.
#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSignalSpy>
#include <QStyleFactory>
#include <QtTest>
#include <memory>

#include "app/module_state.h"
#include "app/port_list_marks.h"
#include "bank/default_bank.h"
#include "bank/dump_codec.h"
#include "platform/spin_edit.h"
#include "support/settings_store.h"
#include "support/test_windows.h"
#include "support/window_clock.h"

namespace {

const QStringList kIns = {"Synth:out 128:0", "Box:MIDI Out 129:0"};
const QStringList kOuts = {"Synth:in 128:1", "Box:MIDI In 129:1"};

struct Shown {
  QString text;
  QString colour;
  bool buttons;
  bool lists;
  bool operator==(const Shown&) const = default;
};

Shown Status(TForm1& f) {
  return {f.StatusLabel->text(), StatusColourOf(f.StatusLabel),
          f.SlowSendToKnobrig->isEnabled() && f.RequestSysexDump->isEnabled(),
          f.MIDIInComboBox->isEnabled() && f.MIDIOutComboBox->isEnabled()};
}

void Choose(TForm1& f, int in, int out) {
  f.MIDIInComboBox->setCurrentIndex(in);
  f.MIDIOutComboBox->setCurrentIndex(out);
  f.MIDIOutComboBoxChange();
}

QPushButton* Rescan(TForm1& f) { return f.findChild<QPushButton*>("RescanPorts"); }

}  // namespace

Q_DECLARE_METATYPE(Shown)

class PortSelectionTest : public QObject {
  Q_OBJECT

 private slots:
  void init() { StoreSettings({}); }

  void listsShowNoneThenTheDevices() {
    TestWindows w({kIns, kOuts});
    TForm1& f = *w.form;
    QCOMPARE(f.MIDIInComboBox->count(), 3);
    QCOMPARE(f.MIDIInComboBox->itemText(0), QString("None"));
    QCOMPARE(f.MIDIInComboBox->itemText(2), kIns[1]);
    QCOMPARE(f.MIDIOutComboBox->itemText(1), kOuts[0]);
    QCOMPARE(f.MidiIn1->NumDevs(), 2);
  }

  // Each row of the status table, with the input and output chosen as the row says; "Refuses"
  // devices are listed but do not open.
  void statusRows_data() {
    QTest::addColumn<int>("in");
    QTest::addColumn<int>("out");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("colour");
    QTest::addColumn<bool>("buttons");
    QTest::newRow("nothing chosen") << 0 << 0 << "No MIDI IN Port Selected" << "red" << false;
    QTest::newRow("output alone") << 0 << 1 << "No MIDI IN Port Selected" << "red" << false;
    QTest::newRow("input refuses") << 2 << 1 << "MIDI IN Port not ready!" << "red" << false;
    QTest::newRow("input alone") << 1 << 0 << "No MIDI OUT Port Selected" << "red" << false;
    QTest::newRow("output refuses") << 1 << 2 << "MIDI OUT Port not ready!" << "red" << false;
    QTest::newRow("both open") << 1 << 1 << "Ready for data transfer" << "teal" << true;
  }

  void statusRows() {
    QFETCH(int, in);
    QFETCH(int, out);
    QFETCH(QString, text);
    QFETCH(QString, colour);
    QFETCH(bool, buttons);
    FakeMidiSystem midi(kIns, kOuts);
    midi.refusing = {kIns[1], kOuts[1]};
    TestWindows w(std::move(midi));
    TForm1& f = *w.form;
    Choose(f, in, out);
    QCOMPARE(Status(f), (Shown{text, colour, buttons, true}));
    QCOMPARE(f.MidiIn1->Using(), in == 1);
    QCOMPARE(f.MidiOut1->Using(), out == 1);
  }

  void aNewChoiceOpensAgainAfterAFailure() {
    FakeMidiSystem midi(kIns, kOuts);
    midi.refusing = {kIns[0]};
    TestWindows w(std::move(midi));
    TForm1& f = *w.form;
    Choose(f, 1, 1);
    QCOMPARE(f.StatusLabel->text(), QString("MIDI IN Port not ready!"));
    w.midi.refusing.clear();
    Choose(f, 1, 1);
    QCOMPARE(f.StatusLabel->text(), QString("Ready for data transfer"));
    QCOMPARE(w.in().OpenName(), kIns[0]);
    QCOMPARE(w.out().OpenName(), kOuts[0]);
  }

  void storedIndexesBeyondTheDevicesSelectNone_data() {
    QTest::addColumn<QString>("stored");
    QTest::addColumn<int>("shown");
    QTest::newRow("beyond") << "3" << 0;
    QTest::newRow("last device") << "2" << 2;
    QTest::newRow("first device") << "1" << 1;
  }

  void storedIndexesBeyondTheDevicesSelectNone() {
    QFETCH(QString, stored);
    QFETCH(int, shown);
    StoreSettings({{"MIDI_IN_PORT", stored}, {"MIDI_OUT_PORT", stored}});
    TestWindows w({kIns, kOuts});
    TForm1& f = *w.form;
    QCOMPARE(f.MIDIInComboBox->currentIndex(), shown);
    QCOMPARE(f.MIDIOutComboBox->currentIndex(), shown);
    QCOMPARE(f.MidiIn1->Using(), shown > 0);
    QCOMPARE(f.StatusLabel->text(), QString(shown > 0 ? "Ready for data transfer" : "No MIDI IN Port Selected"));
  }

  void whileSendingThePortsStay() {
    TestWindows w({kIns, kOuts});
    TForm1& f = *w.form;
    Choose(f, 2, 2);
    f.SendSysexToKnobrig->trigger();
    QCOMPARE(Status(f), (Shown{"Sending SysEx Data", "blue", false, false}));
    QVERIFY(!Rescan(f)->isEnabled());
    QCOMPARE(w.out().wire.size(), size_t(1));  // the bank change request
    QCOMPARE(w.out().wire[0].front(), uint8_t(0xF0));
    f.CancelTransfer();
  }

  void portsAreKeptByNameAcrossRunsInAnotherOrder() {
    {
      TestWindows w({kIns, kOuts});
      Choose(*w.form, 2, 2);
      w.form->show();
      QVERIFY(w.form->close());
    }
    QCOMPARE(ProgramSettings().value("MIDI_IN_PORT_NAME").toString(), QString("Box:MIDI Out"));
    QCOMPARE(ProgramSettings().value("MIDI_OUT_PORT_NAME").toString(), QString("Box:MIDI In"));
    // The next run lists the box first, under new client numbers.
    TestWindows w({{"Box:MIDI Out 130:0", "Synth:out 128:0"}, {"Box:MIDI In 130:1", "Synth:in 128:1"}});
    TForm1& f = *w.form;
    QCOMPARE(f.MIDIInComboBox->currentText(), QString("Box:MIDI Out 130:0"));
    QCOMPARE(f.MIDIOutComboBox->currentText(), QString("Box:MIDI In 130:1"));
    QCOMPARE(f.StatusLabel->text(), QString("Ready for data transfer"));
  }

  void rescanKeepsTheChoiceAndShowsAVanishedPort() {
    TestWindows w({kIns, kOuts});
    TForm1& f = *w.form;
    Choose(f, 2, 2);
    QCOMPARE(Rescan(f)->text(), QString("Rescan"));

    // A device plugged in before the chosen one: the choice stays on the same device.
    w.midi.inputs.prepend("Keys:out 20:0");
    w.midi.outputs.prepend("Keys:in 20:1");
    QTest::mouseClick(Rescan(f), Qt::LeftButton);
    QCOMPARE(f.MIDIInComboBox->count(), 4);
    QCOMPARE(f.MIDIInComboBox->currentText(), kIns[1]);
    QCOMPARE(f.MIDIOutComboBox->currentText(), kOuts[1]);
    QCOMPARE(f.StatusLabel->text(), QString("Ready for data transfer"));

    // Unplugged: "None", and the status line and the log say so.
    w.midi.inputs.removeAll(kIns[1]);
    w.midi.outputs.removeAll(kOuts[1]);
    f.ListBoxClick();
    QTest::mouseClick(Rescan(f), Qt::LeftButton);
    QCOMPARE(f.MIDIInComboBox->currentText(), QString("None"));
    QCOMPARE(f.MIDIOutComboBox->currentText(), QString("None"));
    QCOMPARE(f.StatusLabel->text(), QString("MIDI IN Port not found!"));
    QCOMPARE(StatusColourOf(f.StatusLabel), QString("red"));
    QCOMPARE(LogLines(f), (QStringList{"MIDI IN Port 'Box:MIDI Out' not found, None selected",
                                       "MIDI OUT Port 'Box:MIDI In' not found, None selected"}));
    QVERIFY(!f.MidiIn1->Using() && !f.MidiOut1->Using());

    // Back under a new number: the next rescan takes it again.
    w.midi.inputs << "Box:MIDI Out 131:0";
    w.midi.outputs << "Box:MIDI In 131:1";
    QTest::mouseClick(Rescan(f), Qt::LeftButton);
    QCOMPARE(f.MIDIInComboBox->currentText(), QString("Box:MIDI Out 131:0"));
    QCOMPARE(f.MIDIOutComboBox->currentText(), QString("Box:MIDI In 131:1"));
    QCOMPARE(f.StatusLabel->text(), QString("Ready for data transfer"));
  }

  void noMidiSystemIsSaidOnceUntilOneRuns() {
    FakeMidiSystem none;
    none.noSystem = true;
    TestWindows w(none);
    TForm1& f = *w.form;
    const QString line = "No MIDI system found: neither the ALSA sequencer nor a JACK server runs.";
    QCOMPARE(LogLines(f).mid(LogLines(f).indexOf(line) + 1, 1), QStringList{"Start one, then press Rescan."});
    QCOMPARE(f.StatusLabel->text(), QString("No MIDI system found (ALSA or JACK)"));
    QCOMPARE(StatusColourOf(f.StatusLabel), QString("red"));
    QCOMPARE(LogLines(f).count(line), 1);
    QTest::mouseClick(Rescan(f), Qt::LeftButton);
    QCOMPARE(LogLines(f).count(line), 1);  // once, not at every rescan

    // A server has started: the usual rows again.
    w.midi.noSystem = false;
    w.midi.inputs = kIns;
    w.midi.outputs = kOuts;
    QTest::mouseClick(Rescan(f), Qt::LeftButton);
    QCOMPARE(f.MIDIInComboBox->count(), kIns.size() + 1);
    QCOMPARE(f.StatusLabel->text(), QString("No MIDI IN Port Selected"));
    QCOMPARE(LogLines(f).count(line), 1);
  }

  void aPickedPortEndsTheNoteAboutTheVanishedOne() {
    TestWindows w({kIns, kOuts});
    TForm1& f = *w.form;
    Choose(f, 2, 0);
    w.midi.inputs.removeLast();
    QTest::mouseClick(Rescan(f), Qt::LeftButton);
    QCOMPARE(f.StatusLabel->text(), QString("MIDI IN Port not found!"));
    emit f.MIDIInComboBox->activated(0);  // the user picks "None" on purpose
    QCOMPARE(f.StatusLabel->text(), QString("No MIDI IN Port Selected"));
  }

  // What arrives on the input port reaches the window in pieces of at most 2048 bytes.
  void aDumpInOneMessageArrivesInPiecesAndIsTakenOver() {
    TestWindows w({kIns, kOuts});
    TForm1& f = *w.form;
    Choose(f, 1, 1);
    bank::BankImage image = bank::DefaultBankImage();
    image.bytes[0x040] = 0x2A;
    const QByteArray dump = DumpBytes(image);
    QByteArray all = dump;
    // The 16 blocks as one message, as a MIDI system that joins SysEx may hand them over.
    all.replace(QByteArray("\xF7\xF0", 2), QByteArray("\x00\x00", 2));
    QSignalSpy pieces(f.MidiIn1, &TMidiIn::OnSysEx);
    w.in().Receive(all);
    QCOMPARE(pieces.size(), 3);
    QCOMPARE(pieces[0][0].toByteArray().size(), 2048);
    QCOMPARE(pieces[2][0].toByteArray().size(), 4240 - 4096);

    // The same dump block by block is taken over.
    f.ResetReceiverBuffer();
    f.ListBoxClick();
    for (int k = 0; k < 16; ++k)
      w.in().Receive(dump.mid(265 * k, 265));
    QCOMPARE(LogLines(f).last(), QString("Copied SysEx Dump to Configuration Structure"));
    QCOMPARE(BankImage.bytes[0x040], uint8_t(0x2A));
    // Short messages go their own way.
    QSignalSpy shorts(f.MidiIn1, &TMidiIn::OnShort);
    w.in().Receive({0xB0, 0x07, 0x40});
    QCOMPARE(shorts.size(), 1);
    QCOMPARE(shorts[0], (QList<QVariant>{0xB0, 0x07, 0x40}));
  }

  // Each port says its system beside its name, which stays the device's exact name.
  void eachPortSaysItsSystem() {
    FakeMidiSystem midi({"Synth:out 128:0", "Box:MIDI Out"}, {"Box:MIDI In", "Synth:in 128:1"});
    midi.jack = QStringList{"Box:MIDI Out", "Box:MIDI In"};
    TestWindows w(std::move(midi));
    TForm1& f = *w.form;
    struct Item {
      QComboBox* list;
      int index;
      QString text, system, said;
    };
    const Item items[] = {
        {f.MIDIInComboBox, 0, "None", "", ""},
        {f.MIDIInComboBox, 1, "Synth:out 128:0", "ALSA", "ALSA port"},
        {f.MIDIInComboBox, 2, "Box:MIDI Out", "JACK", "JACK port"},
        {f.MIDIOutComboBox, 1, "Box:MIDI In", "JACK", "JACK port"},
        {f.MIDIOutComboBox, 2, "Synth:in 128:1", "ALSA", "ALSA port"},
    };
    for (const Item& i : items) {
      QCOMPARE(i.list->itemText(i.index), i.text);
      QCOMPARE(i.list->itemData(i.index, kPortSystemRole).toString(), i.system);
      QCOMPARE(i.list->itemData(i.index, Qt::ToolTipRole).toString(), i.said);
      QCOMPARE(i.list->itemData(i.index, Qt::AccessibleDescriptionRole).toString(), i.said);
    }
    // The closed box tells the chosen one's system too, and the popup's rows make room for it.
    Choose(f, 2, 2);
    QCOMPARE(f.MIDIInComboBox->accessibleDescription(), QString("JACK port"));
    QCOMPARE(f.MIDIOutComboBox->toolTip(), QString("ALSA port"));
    static_cast<PortComboBox*>(f.MIDIInComboBox)->ShowMarksInRows();  // what its popup does
    QStyleOptionViewItem option;
    option.initFrom(f.MIDIInComboBox->view());
    const QModelIndex none = f.MIDIInComboBox->model()->index(0, 0), box = f.MIDIInComboBox->model()->index(2, 0);
    QAbstractItemDelegate* rows = f.MIDIInComboBox->itemDelegate();
    QVERIFY(rows->sizeHint(option, box).width() >
            option.fontMetrics.horizontalAdvance("Box:MIDI Out") + option.fontMetrics.horizontalAdvance("JACK"));
    QVERIFY(rows->sizeHint(option, none).width() < rows->sizeHint(option, box).width());
  }

  // A port list is as large as a QComboBox that sizes itself to 24 characters and an icon, whatever
  // its names, font or style, and makes no list view for that. Our list follows a new font at once;
  // Qt's keeps its old minimum then, so each case compares with a fresh one.
  void aPortListIsSizedAsTwentyFourCharactersWithoutItsListView() {
    QFont big;
    big.setPointSize(20);
    big.setBold(true);
    struct Case {
      const char* what;
      bool bigFont, windowsStyle, editable;
    };
    for (const Case& c : {Case{"plain", false, false, false}, Case{"big bold font", true, false, false},
                          Case{"another style", false, true, false}, Case{"editable", false, false, true}}) {
      QWidget window;
      if (c.bigFont) window.setFont(big);
      if (c.windowsStyle) window.setStyle(QStyleFactory::create("Windows"));
      auto* ours = new PortComboBox(&window);
      auto* qts = new QComboBox(&window);
      qts->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
      qts->setMinimumContentsLength(24);
      for (QComboBox* list : {static_cast<QComboBox*>(ours), qts}) {
        list->addItems({"None", "A synthesizer with a very long name indeed:MIDI out 128:0", "S"});
        list->setEditable(c.editable);
      }
      QVERIFY2(c.editable || !ours->findChild<QAbstractItemView*>(), c.what);
      QVERIFY2(ours->sizeHint() == qts->sizeHint(), c.what);
      QVERIFY2(ours->minimumSizeHint() == qts->minimumSizeHint(), c.what);
      if (c.bigFont) continue;
      window.setFont(big);
      QVERIFY2(ours->sizeHint() == qts->sizeHint(), c.what);
      QVERIFY2(ours->minimumSizeHint() == ours->sizeHint(), c.what);
    }
  }

  // The JACK server stops and comes back: the ports chosen before are open again by their names,
  // without a rescan, and the log says each once.
  void theChosenPortsReopenWhenTheServerIsBack() {
    FakeMidiSystem midi({"Synth:out 128:0", "Box:MIDI Out"}, {"Box:MIDI In"});
    midi.jack = QStringList{"Box:MIDI Out", "Box:MIDI In", "Other:out"};
    TestWindows w(std::move(midi));
    TForm1& f = *w.form;
    Choose(f, 2, 1);
    QCOMPARE(f.StatusLabel->text(), QString("Ready for data transfer"));
    f.ListBoxClick();
    w.midi.inputs = QStringList{"Synth:out 128:0"};
    w.midi.outputs.clear();
    w.midi.StopJack();
    QCOMPARE(f.StatusLabel->text(), QString("MIDI IN Port not ready!"));
    QVERIFY(!f.MidiIn1->Using() && !f.MidiOut1->Using());

    // Back, with another port first: the names decide.
    w.midi.inputs = QStringList{"Other:out", "Synth:out 128:0", "Box:MIDI Out"};
    w.midi.outputs = QStringList{"Box:MIDI In"};
    w.midi.ReturnJack();
    QCOMPARE(f.MIDIInComboBox->currentText(), QString("Box:MIDI Out"));
    QCOMPARE(f.MIDIOutComboBox->currentText(), QString("Box:MIDI In"));
    QVERIFY(f.MidiIn1->Using() && f.MidiOut1->Using());
    QCOMPARE(f.StatusLabel->text(), QString("Ready for data transfer"));
    QCOMPARE(LogLines(f), (QStringList{"The JACK server has stopped: its MIDI ports are closed until it runs again.",
                                       "The JACK server runs again: the chosen MIDI ports are open again."}));

    // Back without the box for now: "not found", and no word of a return yet; a rescan once the
    // box is there takes it again.
    f.ListBoxClick();
    w.midi.inputs = QStringList{"Synth:out 128:0"};
    w.midi.outputs.clear();
    w.midi.StopJack();
    w.midi.ReturnJack();
    QCOMPARE(f.StatusLabel->text(), QString("MIDI IN Port not found!"));
    QCOMPARE(LogLines(f).filter("server runs again").size(), 0);
    w.midi.inputs << "Box:MIDI Out";
    w.midi.outputs << "Box:MIDI In";
    QTest::mouseClick(Rescan(f), Qt::LeftButton);
    QCOMPARE(f.StatusLabel->text(), QString("Ready for data transfer"));
    QCOMPARE(f.MIDIInComboBox->currentText(), QString("Box:MIDI Out"));
  }

  // The server comes back while an upload still runs on an ALSA output: the JACK input is
  // reopened by itself once the upload has ended.
  void theChosenPortsReopenOnceTheTransferHasEnded() {
    FakeMidiSystem midi({"Box:MIDI Out"}, {"Synth:in 128:1"});
    midi.jack = QStringList{"Box:MIDI Out"};
    TestWindows w(std::move(midi));
    TForm1& f = *w.form;
    WindowClock clock(f);
    Choose(f, 1, 1);
    QCOMPARE(f.StatusLabel->text(), QString("Ready for data transfer"));
    f.SysexSendSpeed->setValue(10);
    QTest::mouseClick(f.SlowSendToKnobrig, Qt::LeftButton);
    QVERIFY(f.TransferInProgress());
    f.ListBoxClick();
    w.midi.inputs.clear();
    w.midi.StopJack();
    w.midi.inputs = QStringList{"Box:MIDI Out"};
    w.midi.ReturnJack();
    QVERIFY(f.TransferInProgress());
    QVERIFY(!f.MidiIn1->Using());  // reopening it would cut the upload off

    for (int ms = 0; ms < 30000 && f.TransferInProgress(); ms += 10) clock.Advance(10);
    QVERIFY(!f.TransferInProgress());
    QCoreApplication::processEvents();
    QVERIFY(f.MidiIn1->Using() && f.MidiOut1->Using());
    QCOMPARE(f.StatusLabel->text(), QString("Ready for data transfer"));
    QCOMPARE(LogLines(f).filter("server runs again"),
             QStringList{"The JACK server runs again: the chosen MIDI ports are open again."});
  }

  void aTooLongSysexIsLogged() {
    TestWindows w({kIns, kOuts});
    TForm1& f = *w.form;
    f.ListBoxClick();
    w.in().DropTooLong(1);
    w.in().DropTooLong(2);
    QCOMPARE(LogLines(f), (QStringList{"MIDI IN: 1 SysEx message longer than 256000 bytes dropped",
                                       "MIDI IN: 2 SysEx messages longer than 256000 bytes dropped"}));
  }

  void lostInputIsLogged() {
    TestWindows w({kIns, kOuts});
    TForm1& f = *w.form;
    Choose(f, 1, 1);
    f.ListBoxClick();
    w.in().Lose(3);
    QCOMPARE(LogLines(f), QStringList{"MIDI IN: 3 messages lost, the program could not keep up"});
  }

  void aFailingOutputSendsNoMore() {
    FakeMidiSystem midi(kIns, kOuts);
    midi.sendsBeforeFailing = 2;
    TestWindows w(std::move(midi));
    TForm1& f = *w.form;
    Choose(f, 1, 1);
    const unsigned char request[] = {0xF0, 0x00, 0x00, 0x7E, 0x45, 0x05, 0x00, 0xF7};
    QVERIFY(f.MidiOut1->SysEx(request, sizeof request));
    f.MidiOut1->Put(0xB0, 0x85, 0x140);  // data bytes go out 7-bit
    QVERIFY(!f.MidiOut1->SysEx(request, sizeof request));
    QCOMPARE(w.out().wire, (std::vector<std::vector<uint8_t>>{{request, request + sizeof request}, {0xB0, 0x05, 0x40}}));
    QCOMPARE(w.out().failed, 1);
    // Nothing leaves a closed port, and a message too long for the MIDI system is refused.
    Choose(f, 1, 0);
    QVERIFY(!f.MidiOut1->SysEx(request, sizeof request));
    QCOMPARE(w.out().failed, 1);
  }
};

QTEST_MAIN(PortSelectionTest)
#include "port_selection_test.moc"
