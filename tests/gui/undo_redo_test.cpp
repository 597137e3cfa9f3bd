// Undo and redo of bank edits on the real main window.
#include <QAction>
#include <QCheckBox>
#include <QLineEdit>
#include <QTabWidget>
#include <QToolButton>
#include <QtTest>
#include <functional>

#include "app/edit_history.h"
#include "app/module_state.h"
#include "platform/combo_box.h"
#include "platform/knob.h"
#include "platform/spin_edit.h"
#include "support/editor_driver.h"
#include "support/test_windows.h"

namespace {

QString Data(const QString& relative) { return QStringLiteral(KNOBRIG_TEST_DATA "/") + relative; }

void Settle() { QCoreApplication::processEvents(); }

QAction* UndoAction(TForm1& f) { return f.findChild<QAction*>("UndoBankEdit"); }
QAction* RedoAction(TForm1& f) { return f.findChild<QAction*>("RedoBankEdit"); }
QToolButton* ToolButton(TForm1& f, const char* name) { return f.findChild<QToolButton*>(name); }

int UndoSteps(TForm1& f) {
  int n = 0;
  while (UndoAction(f)->isEnabled()) {
    f.History->Undo();
    ++n;
  }
  return n;
}

void Ctrl(QWidget* focus, Qt::KeyboardModifiers extra = {}) {
  focus->setFocus();
  QTest::keyClick(focus, Qt::Key_Z, Qt::ControlModifier | extra);
  Settle();
}

struct ShownWindow {
  ShownWindow() {
    QVERIFY(ShowActive(f));
  }
  TestWindows w;
  TForm1& f = *w.form;
};

}  // namespace

class UndoRedoTest : public QObject {
  Q_OBJECT

 private slots:

  // One edit on each page: a step that undo takes back on the page and in the image, and redo
  // brings again.
  void oneStepPerEdit() {
    struct Case {
      const char* name;
      std::function<void(TForm1&)> select;  // showing an entry: no step
      std::function<void(TForm1&)> edit;
      std::function<QString(TForm1&)> shown;
    };
    const QList<Case> cases = {
        {"encoder byte 1", [](TForm1& f) { f.PotNumber->setValue(5); },
         [](TForm1& f) { TypeInto(f.PotByte1, "99"); }, [](TForm1& f) { return f.PotByte1->text(); }},
        {"encoder mode", [](TForm1& f) { f.PotNumber->setValue(70); }, [](TForm1& f) { UserPick(f.EncMode, 3); },
         [](TForm1& f) { return f.EncMode->currentText(); }},
        {"button byte 2", [](TForm1& f) { f.ButtNumber->setValue(3); },
         [](TForm1& f) { TypeInto(f.ButtByte2, "64"); }, [](TForm1& f) { return f.ButtByte2->text(); }},
        {"button mode", [](TForm1& f) { f.ButtNumber->setValue(40); }, [](TForm1& f) { UserPick(f.ButtMode, 2); },
         [](TForm1& f) { return f.ButtMode->currentText(); }},
        {"LED of a pattern", [](TForm1& f) { f.LEDPattern_Nr->setValue(2); },
         [](TForm1& f) { f.LEDPattern_CB[4]->click(); },
         [](TForm1& f) { return QString::number(f.LEDPattern_CB[4]->isChecked()); }},
        {"merger mode", [](TForm1&) {}, [](TForm1& f) { UserPick(f.MIDIMergerMode, 3); },
         [](TForm1& f) { return f.MIDIMergerMode->currentText(); }},
        {"global channel", [](TForm1&) {}, [](TForm1& f) { TypeInto(f.GlobalMIDIChannel, "9"); },
         [](TForm1& f) { return f.GlobalMIDIChannel->text(); }},
        {"shift register map", [](TForm1&) {}, [](TForm1& f) { UserPick(f.SROUT_Map[2], 23); },
         [](TForm1& f) { return f.SROUT_Map[2]->currentText(); }},
    };
    for (const Case& c : cases) {
      TestWindows w;
      TForm1& f = *w.form;
      c.select(f);
      Settle();
      QVERIFY2(!UndoAction(f)->isEnabled(), c.name);
      const bank::BankImage before = f.BankAsShown();
      const QString shownBefore = c.shown(f);
      c.edit(f);
      Settle();
      const bank::BankImage after = f.BankAsShown();
      const QString shownAfter = c.shown(f);
      QVERIFY2(after != before && shownAfter != shownBefore, c.name);

      QVERIFY2(UndoAction(f)->isEnabled() && !RedoAction(f)->isEnabled(), c.name);
      f.History->Undo();
      QVERIFY2(f.BankAsShown() == before, c.name);
      QCOMPARE(c.shown(f), shownBefore);
      QVERIFY2(!UndoAction(f)->isEnabled() && RedoAction(f)->isEnabled(), c.name);
      f.History->Redo();
      QVERIFY2(f.BankAsShown() == after, c.name);
      QCOMPARE(c.shown(f), shownAfter);
      QVERIFY2(!RedoAction(f)->isEnabled(), c.name);
    }
  }

  // Browsing entries, pages and patterns runs every field's handler and writes nothing.
  void showingEntriesMakesNoStep() {
    TestWindows w;
    TForm1& f = *w.form;
    TypeInto(f.PotByte1, "77");
    Settle();
    const bank::BankImage edited = BankImage;
    for (int n = 0; n < 128; n += 9) f.PotNumber->setValue(n);
    for (int b = 0; b < 64; b += 7) f.ButtNumber->setValue(b);
    for (int p = 1; p <= 4; ++p) f.LEDPattern_Nr->setValue(p);
    f.LEDPattern_Entry->setValue(17);
    for (int i = 0; i < 4; ++i) f.PageControl1->setCurrentIndex(i);
    f.PageControl1->setCurrentWidget(f.PotSettings);
    const int shown = f.PotNumber->value();
    QTest::keyClick(f.PotLabel, Qt::Key_PageUp);  // the page keys step through the encoders
    QCOMPARE(f.PotNumber->value(), shown + 1);
    Settle();
    QVERIFY(BankImage == edited);
    QCOMPARE(UndoSteps(f), 1);
  }

  void typingIntoAFieldIsOneStep() {
    ShownWindow s;
    TForm1& f = s.f;
    f.BankNameEdit->setFocus();
    f.BankNameEdit->end(false);
    for (const char c : {'X', 'Y'}) {  // each key press on its own, as a user types
      QTest::keyClick(f.BankNameEdit, c);
      Settle();
    }
    f.PotLabel->setFocus();  // typing ends when the focus moves on
    f.BankNameEdit->setFocus();
    QTest::keyClicks(f.BankNameEdit, "Z");
    Settle();
    QCOMPARE(f.BankNameEdit->text(), QString("Sample BankXYZ"));
    f.History->Undo();
    QCOMPARE(f.BankNameEdit->text(), QString("Sample BankXY"));
    f.History->Undo();
    QCOMPARE(f.BankNameEdit->text(), QString("Sample Bank"));
    QCOMPARE(QString::fromStdString(BankImage.bankName()), QString("Sample Bank"));
    QVERIFY(!UndoAction(f)->isEnabled());
  }

  // Ctrl+Z belongs to a text field while it has the focus; elsewhere it undoes the bank.
  void shortcuts() {
    ShownWindow s;
    TForm1& f = s.f;
    f.PotByte1->setFocus();
    TypeInto(f.PotByte1, "99");
    Settle();
    f.PotLabel->setFocus();
    f.PotLabel->end(false);
    QTest::keyClicks(f.PotLabel, "!");
    Settle();
    QCOMPARE(f.PotLabel->text(), QString("CC #  0!"));

    Ctrl(f.PotLabel);  // the label's own undo
    QCOMPARE(f.PotLabel->text(), QString("CC #  0"));
    QCOMPARE(QString::fromStdString(BankImage.labelText(0)), QString("CC #  0"));
    QCOMPARE(f.PotByte1->value(), 99);

    Ctrl(f.AutoSnapshot);  // the bank's undo: the byte 1 edit goes
    QCOMPARE(f.PotByte1->value(), 0);
    QCOMPARE(BankImage.encoder(0, bank::kEncByte1), 0);
    Ctrl(f.PotByte1, Qt::ShiftModifier);  // a numeric field without typing of its own: the bank's redo
    QCOMPARE(f.PotByte1->value(), 99);
    Ctrl(f.PotByte1);
    QCOMPARE(f.PotByte1->value(), 0);
    UserPick(f.EncSpeed, 2);  // an editable list holds no typing of its own after a pick
    Settle();
    Ctrl(f.EncSpeed);
    QCOMPARE(f.EncSpeed->currentText(), QString("Normal"));

    // The buttons beside the tabs do the same.
    QCOMPARE(ToolButton(f, "UndoButton")->defaultAction(), UndoAction(f));
    QTest::mouseClick(ToolButton(f, "RedoButton"), Qt::LeftButton);
    QCOMPARE(f.EncSpeed->currentText(), QString("Slow"));
    QTest::mouseClick(ToolButton(f, "UndoButton"), Qt::LeftButton);
    QCOMPARE(f.EncSpeed->currentText(), QString("Normal"));
  }

  void keepsAtLeastAHundredSteps() {
    TestWindows w;
    TForm1& f = *w.form;
    const bank::BankImage start = f.BankAsShown();
    for (int i = 1; i <= 120; ++i) {
      f.PotByte1->setValue(i);
      Settle();
    }
    QCOMPARE(UndoSteps(f), 120);
    QVERIFY(f.BankAsShown() == start);
  }

  // A take-over is a step like any edit: undo brings the bank back with the edits made before.
  void takeOverIsAStep() {
    TestWindows w;
    TForm1& f = *w.form;
    f.PotNumber->setValue(5);
    TypeInto(f.PotByte1, "99");
    Settle();
    f.ReadSysexFile(Data("valid/numbered-file-bank.syx"));
    Settle();
    QCOMPARE(f.BankNameEdit->text(), QString("File Bank"));
    QVERIFY(!f.History->Modified());

    f.History->Undo();
    QCOMPARE(f.BankNameEdit->text(), QString("Sample Bank"));
    QCOMPARE(f.PotByte1->value(), 99);
    QCOMPARE(BankImage.encoder(5, bank::kEncByte1), 99);
    QVERIFY(f.History->Modified());  // it is not the bank last taken over
    f.History->Redo();
    QCOMPARE(f.BankNameEdit->text(), QString("File Bank"));
    QVERIFY(!f.History->Modified());
    QCOMPARE(UndoSteps(f), 2);
  }

  // A preset sets four fields and the label: one step.
  void presetIsOneStep() {
    TestWindows w;
    TForm1& f = *w.form;
    f.PresetsFileName = Data("presets/editor-presets.ini");
    f.ReadPresets();
    f.PotNumber->setValue(5);
    Settle();
    const bank::BankImage before = f.BankAsShown();
    UserPick(f.PotPresetName, f.PotPresetName->findText("CC 10: Pan"));
    Settle();
    QCOMPARE(BankImage.encoder(5, bank::kEncByte1), 10);
    QCOMPARE(f.PotLabel->text(), QString("Pan"));

    f.History->Undo();
    QVERIFY(f.BankAsShown() == before);
    QCOMPARE(f.PotLabel->text(), QString("CC #  5"));
    QCOMPARE(f.PotByte1->value(), 5);
    QVERIFY(!UndoAction(f)->isEnabled());
    f.History->Redo();
    QCOMPARE(f.PotLabel->text(), QString("Pan"));
    QCOMPARE(f.PotPresetName->currentText(), QString("CC 10: Pan"));
  }

  // Each learnt message is a step of its own; what learn mode did is undone with the entry shown.
  void learntMessagesAreSteps() {
    TestWindows w;
    TForm1& f = *w.form;
    f.PotNumber->setValue(5);
    f.LearnPot->setChecked(true);
    Settle();
    f.MidiIn1Short(0xB1, 0x07, 0x40);
    Settle();
    f.MidiIn1Short(0x92, 0x30, 0x7F);
    Settle();
    QCOMPARE(BankImage.encoder(5, bank::kEncByte0), 0x12);
    f.History->Undo();
    QCOMPARE(f.PotByte0->value(), 0xB1);
    QCOMPARE(f.PotByte1->value(), 7);
    f.History->Undo();
    QCOMPARE(BankImage.encoder(5, bank::kEncByte0), 0x30);
    QCOMPARE(BankImage.encoder(5, bank::kEncByte1), 5);
    QVERIFY(!UndoAction(f)->isEnabled());
  }

  // The knobs stand where they were turned; undo takes back edits, not knob turns, and the
  // shown knobs follow the bank it restores.
  void virtualBoxFollowsAndKeepsItsKnobs() {
    TestWindows w;
    TForm1& f = *w.form;
    f.ShowZezozErivClick();
    TypeInto(f.PotMin, "10");
    Settle();
    QCOMPARE(f.Knobs[0]->Min(), 10);
    f.Knobs[3]->SetPosition(77);
    Settle();
    f.History->Undo();
    QCOMPARE(f.Knobs[0]->Min(), 0);
    QCOMPARE(BankImage.encoder(0, bank::kEncMin), 0);
    QCOMPARE(BankImage.encoderValue(3), 77);
    QCOMPARE(f.Knobs[3]->Position(), 77);
  }
};

QTEST_MAIN(UndoRedoTest)
#include "undo_redo_test.moc"
