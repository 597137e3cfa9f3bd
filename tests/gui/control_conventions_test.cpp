// The editor's event model on the real main window: which changes run handlers, clamping of typed
// values, and the busy mark.
#include <QCheckBox>
#include <QFocusEvent>
#include <QLineEdit>
#include <QtTest>

#include "app/module_state.h"
#include "platform/combo_box.h"
#include "platform/spin_edit.h"
#include "support/editor_driver.h"
#include "support/test_windows.h"

class ControlConventionsTest : public QObject {
  Q_OBJECT

 private slots:
  void namedControlsCarryTag() {
    TestWindows w;
    const QStringList names = {
        "PotNumber", "PotGroup", "PotNumberInGroup", "PotByte0A", "PotByte0B", "PotByte0BLabel", "PotByte0",
        "PotByte1", "PotByte1Label", "PotMin", "PotMax", "PotByte0HEX", "PotByte1HEX", "PotMinHEX", "PotMaxHEX",
        "PotLabel", "PotLabelMode", "EncMode", "EncSpeed", "LedMode", "LearnPot", "vMotPots",
        "PresetCopiesNameCheckBox", "PotPresetName", "ButtNumber", "ButtonNumberInGroup", "ButtByte0A", "ButtByte0B",
        "ButtByte0BLabel", "ButtByte0", "ButtByte1", "ButtByte1Label", "ButtByte2", "ButtByte2Label",
        "ButtByte0HEX", "ButtByte1HEX", "ButtByte2HEX", "ButtMode", "LearnButt", "ButtPresetName", "BankNameEdit",
        "MIDIMergerMode", "SnapShotAtPowerOn", "AutoSnapshot", "SendPCOnBankChange", "ReceivePCForBankChange",
        "GlobalMIDIChannel", "TouchsensorSensitivity", "TouchsensorMode", "MorphBank", "LEDPattern_Nr",
        "LEDPattern_Entry", "LEDPattern_CB1", "LEDPattern_CB16", "SROUT_Map_1", "SROUT_Map_8"};
    for (const QString& name : names) {
      QWidget* c = w.form->findChild<QWidget*>(name);
      QVERIFY2(c, qPrintable(name));
      QCOMPARE(c->property("Tag").toInt(), 0);
    }
  }

  // Setting the value a field already shows runs nothing; another value runs its handler.
  void programSetFieldRunsOnlyOnChange() {
    TestWindows w;
    TForm1& f = *w.form;
    BankImage.encoder(0, bank::kEncByte1) = 99;  // behind the page's back
    f.PotByte1->setValue(f.PotByte1->value());
    QCOMPARE(BankImage.encoder(0, bank::kEncByte1), 99);
    f.PotByte1->setValue(5);
    QCOMPARE(BankImage.encoder(0, bank::kEncByte1), 5);

    BankImage.at(bank::kBankNameAt) = 'X';
    f.BankNameEdit->setText(f.BankNameEdit->text());
    QCOMPARE(BankImage.at(bank::kBankNameAt), 'X');
    f.BankNameEdit->setText("Other");
    QCOMPARE(BankImage.bankName(), std::string("Other"));
  }

  // A program-set selection runs nothing; a pick by mouse or keyboard runs the handler.
  void listsRunOnlyOnUserAction() {
    TestWindows w;
    TForm1& f = *w.form;
    f.show();
    f.EncMode->SetItemIndex(4);
    QCOMPARE(BankImage.encMode(0), 0);
    UserPick(f.EncMode, 2);
    QCOMPARE(BankImage.encMode(0), 2);
    f.EncMode->setFocus();
    QTest::keyClick(f.EncMode, Qt::Key_Down);
    QCOMPARE(f.EncMode->ItemIndex(), 3);
    QCOMPARE(BankImage.encMode(0), 3);
  }

  // Typing into an editable list selects no item, keeps the typed text and runs the handler,
  // which then changes nothing.
  void typedTextSelectsNothing() {
    TestWindows w;
    TForm1& f = *w.form;
    f.show();
    const auto before = BankImage;
    TypeIntoList(f.SROUT_Map[0], "x");
    QCOMPARE(f.SROUT_Map[0]->ItemIndex(), -1);
    QCOMPARE(f.SROUT_Map[0]->currentText(), QString("DIN SR #1 (Button ID #0-7)x"));
    TypeIntoList(f.EncSpeed, "Slow");
    QCOMPARE(f.EncSpeed->ItemIndex(), -1);
    QCOMPARE(f.EncSpeed->currentText(), QString("NormalSlow"));
    QVERIFY(BankImage == before);
    UserPick(f.EncSpeed, 2);  // a pick afterwards works as always
    QCOMPARE(BankImage.encSpeed(0), 2);
  }

  // Typed text that names an item still selects nothing, neither on Enter nor when the focus
  // moves on; the bank keeps what it held, and a pick from the list afterwards works.
  void typedItemTextSelectsNothing_data() {
    QTest::addColumn<QString>("list");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("endKey");
    QTest::addColumn<int>("pick");
    QTest::newRow("speed: Slow, Enter") << "EncSpeed" << "Slow" << int(Qt::Key_Return) << 2;
    QTest::newRow("speed: Fast, keypad Enter") << "EncSpeed" << "Fast" << int(Qt::Key_Enter) << 1;
    QTest::newRow("speed: Slow, Tab") << "EncSpeed" << "Slow" << int(Qt::Key_Tab) << 2;
    QTest::newRow("SR 1: reserved, Enter") << "SROUT_Map_1" << "reserved" << int(Qt::Key_Return) << 11;
    QTest::newRow("SR 8: bank number, Tab") << "SROUT_Map_8" << "Bank Number (1 of 8)" << int(Qt::Key_Tab) << 10;
  }
  void typedItemTextSelectsNothing() {
    QFETCH(QString, list);
    QFETCH(QString, typed);
    QFETCH(int, endKey);
    QFETCH(int, pick);
    TestWindows w;
    TForm1& f = *w.form;
    f.PresetsFileName = KNOBRIG_TEST_DATA "/presets/editor-presets.ini";
    f.ReadPresets();
    auto* c = f.findChild<TComboBox*>(list);
    QVERIFY(c);
    f.PageControl1->setCurrentWidget(c->parentWidget()->parentWidget());
    QVERIFY(ShowActive(f));
    const auto before = BankImage;
    c->setFocus();
    c->lineEdit()->selectAll();
    QTest::keyClicks(c->lineEdit(), typed);
    QTest::keyClick(c->lineEdit(), Qt::Key(endKey));
    QCOMPARE(c->ItemIndex(), -1);
    QCOMPARE(c->currentText(), typed);
    QVERIFY(BankImage == before);
    UserPick(c, pick);
    QCOMPARE(c->ItemIndex(), pick);
    QVERIFY(!(BankImage == before));
  }

  void selectionBeyondItemsShowsNone() {
    TestWindows w;
    TForm1& f = *w.form;
    for (TComboBox* list : {f.MIDIMergerMode.get(), f.SROUT_Map[2], f.ButtMode.get()}) {
      list->SetItemIndex(list->count());
      QCOMPARE(list->ItemIndex(), -1);
      QCOMPARE(list->currentText(), QString());
      list->SetItemIndex(1);
      QCOMPARE(list->ItemIndex(), 1);
    }
  }

  // Check boxes run their handler on every change of state, also a program-made one.
  void checkBoxRunsOnProgramChange() {
    TestWindows w;
    TForm1& f = *w.form;
    f.LEDPattern_CB[4]->setChecked(true);  // LED 5 of pattern 1, entry 1
    QVERIFY(BankImage.ledBit(0, 0, 5));
    f.LEDPattern_CB[4]->setChecked(false);
    QVERIFY(!BankImage.ledBit(0, 0, 5));
  }

  // A typed value outside the range is brought into the range before any handler stores it.
  void typedValuesAreClamped_data() {
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("shown");
    QTest::newRow("group number 20") << "PotNumberInGroup" << "20" << 16;
    QTest::newRow("group number 0") << "PotNumberInGroup" << "0" << 1;
    QTest::newRow("group 9") << "PotGroup" << "9" << 8;
    QTest::newRow("status 300") << "PotByte0" << "300" << 255;
    QTest::newRow("status 5") << "PotByte0" << "5" << 144;
    QTest::newRow("byte 1 200") << "PotByte1" << "200" << 127;
    QTest::newRow("min -5") << "PotMin" << "-5" << 0;
    QTest::newRow("button byte 2 1000") << "ButtByte2" << "1000" << 127;
    QTest::newRow("channel 17") << "ButtByte0B" << "17" << 16;
    QTest::newRow("global channel 99") << "GlobalMIDIChannel" << "99" << 16;
    QTest::newRow("sensitivity 33") << "TouchsensorSensitivity" << "33" << 32;
    QTest::newRow("morph bank 0") << "MorphBank" << "0" << 1;
    QTest::newRow("LED entry 40") << "LEDPattern_Entry" << "40" << 32;
  }
  void typedValuesAreClamped() {
    QFETCH(QString, field);
    QFETCH(QString, typed);
    QFETCH(int, shown);
    TestWindows w;
    TForm1& f = *w.form;
    f.show();
    auto* spin = f.findChild<TCSpinEdit*>(field);
    QVERIFY(spin);
    QList<int> seen;
    connect(spin, &QSpinBox::valueChanged, spin, [&seen](int v) { seen << v; });
    TypeInto(spin, typed);
    QCOMPARE(spin->value(), shown);
    for (int v : seen) QVERIFY2(v >= spin->minimum() && v <= spin->maximum(), qPrintable(QString::number(v)));
    QVERIFY(ImageIsSevenBit());
  }

  void typedValueCommitsOnFocusOut() {
    TestWindows w;
    TForm1& f = *w.form;
    f.show();
    f.PotMax->selectAll();
    QTest::keyClicks(f.PotMax, "500");
    QCOMPARE(BankImage.encoder(0, bank::kEncMax), 127);  // nothing stored while typing
    f.PotMax->selectAll();
    QTest::keyClicks(f.PotMax, "42");
    QFocusEvent out(QEvent::FocusOut);
    QApplication::sendEvent(f.PotMax, &out);
    QCOMPARE(f.PotMax->value(), 42);
    QCOMPARE(BankImage.encoder(0, bank::kEncMax), 42);
  }

  // The program setting the value a field holds still replaces typed text not yet committed.
  void programSetValueReplacesUncommittedText() {
    TestWindows w;
    TForm1& f = *w.form;
    f.show();
    f.PotMax->selectAll();
    QTest::keyClicks(f.PotMax, "42");
    f.PotMax->setValue(127);
    QCOMPARE(f.PotMax->text(), QString("127"));
    QCOMPARE(BankImage.encoder(0, bank::kEncMax), 127);
  }

  // While a control's Tag is 1 its handler does nothing.
  void busyMarkBlocksHandler() {
    TestWindows w;
    TForm1& f = *w.form;
    f.PotByte0B->setProperty("Tag", 1);
    f.PotByte0B->setValue(9);
    QCOMPARE(f.PotByte0->value(), 0xB0);
    f.PotByte0B->setProperty("Tag", 0);
    f.PotByte0B->setValue(10);
    QCOMPARE(f.PotByte0->value(), 0xB9);
  }
};

QTEST_MAIN(ControlConventionsTest)
#include "control_conventions_test.moc"
