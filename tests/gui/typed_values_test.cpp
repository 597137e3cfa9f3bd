// A value typed into a field without Enter is in the bank, clamped to the field's range, before
// whatever the user does next reads the bank or moves to another entry.
#include "platform/message_log_view.h"
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QToolButton>
#include <QtTest>
#include <functional>

#include "app/module_state.h"
#include "bank/dump_codec.h"
#include "bank/text_import.h"
#include "platform/knob.h"
#include "platform/spin_edit.h"
#include "support/test_windows.h"
#include "support/scripted_prompts.h"

namespace {

// Finds the page at any nesting depth, but only among these four; a field elsewhere gives nullptr,
// which setCurrentWidget() could not show.
QWidget* PageOf(TForm1& f, QWidget* field) {
  for (QWidget* page : {f.FileSheet, f.BoxSettingsTabsheet, f.PotSettings, f.ButtSettings}) {
    if (page->isAncestorOf(field)) return page;
  }
  return nullptr;
}

// What the bank, or the page, holds for the field's entry (encoder 4, button 3).
QToolButton* ToolButton(TForm1& f, const char* name) { return f.findChild<QToolButton*>(name); }

// Reads from the image passed in, so the same lookup serves the bank in memory and one decoded
// from a written file. PotNumber and ButtNumber are not part of a bank and come from the page
// whatever image is given.
QString Held(TForm1& f, const QString& field, const bank::BankImage& image) {
  if (field == "PotByte1") return QString::number(image.encoder(4, bank::kEncByte1));
  if (field == "PotLabel") return QString::fromStdString(image.labelText(4));
  if (field == "ButtByte2") return QString::number(image.button(3, bank::kButtByte2));
  if (field == "GlobalMIDIChannel") return QString::number(image.globalMidiChannel());
  if (field == "MorphBank") return QString::number(image.morphBank());
  if (field == "BankNameEdit") return QString::fromStdString(image.bankName());
  if (field == "PotNumber") return QString::number(f.PotNumber->value());
  if (field == "ButtNumber") return QString::number(f.ButtNumber->value());
  // Matches no expected value, so a misspelt field name in a row fails instead of passing
  // unnoticed.
  return "<unknown field>";
}

}  // namespace

// Each row types a value without Enter, performs one follower and then looks where that value must
// have arrived: in the bank, in the written file or in the entry number.
class TypedValuesTest : public QObject {
  Q_OBJECT

 private slots:
  // One row per follower of the typing: the keys and clicks a user reaches for next.
  void typedValueReachesTheFollower_data() {
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("follower");
    QTest::addColumn<QString>("expected");
    QTest::newRow("byte 1, PAGE UP") << "PotByte1" << "55" << "PAGE UP" << "55";
    // 200 is clamped to the field's upper limit of 127 before it is stored.
    QTest::newRow("byte 1 out of range, PAGE DOWN") << "PotByte1" << "200" << "PAGE DOWN" << "127";
    // The step starts from the typed number: 50 becomes 51. Had the typing been dropped, the
    // result would be 5, one above the encoder chosen at the start.
    QTest::newRow("Enc ID, PAGE UP") << "PotNumber" << "50" << "PAGE UP" << "51";
    QTest::newRow("Button ID, PAGE DOWN") << "ButtNumber" << "20" << "PAGE DOWN" << "19";
    QTest::newRow("button byte 2, PAGE UP") << "ButtByte2" << "99" << "PAGE UP" << "99";
    QTest::newRow("label, PAGE UP") << "PotLabel" << "Cutoff" << "PAGE UP" << "Cutoff";
    QTest::newRow("byte 1, tab clicked") << "PotByte1" << "55" << "tab click" << "55";
    QTest::newRow("byte 1, tab by Alt") << "PotByte1" << "55" << "tab mnemonic" << "55";
    QTest::newRow("byte 1, F1") << "PotByte1" << "55" << "F1" << "55";
    QTest::newRow("byte 1, group arrow") << "PotByte1" << "55" << "group arrow" << "55";
    QTest::newRow("byte 1, virtual knob") << "PotByte1" << "55" << "virtual knob" << "55";
    QTest::newRow("byte 1, Ctrl+S") << "PotByte1" << "55" << "store" << "55";
    QTest::newRow("global channel, Ctrl+S") << "GlobalMIDIChannel" << "9" << "store" << "9";
    QTest::newRow("bank name, Ctrl+S") << "BankNameEdit" << "Live Set" << "store" << "Live Set";
    QTest::newRow("byte 1, banktool export") << "PotByte1" << "55" << "export" << "55";
    QTest::newRow("morph bank out of range, banktool export") << "MorphBank" << "70" << "export" << "64";
    QTest::newRow("byte 1, undo button") << "PotByte1" << "55" << "undo" << "55";
    QTest::newRow("byte 1, Ctrl+O") << "PotByte1" << "55" << "open" << "55";
    QTest::newRow("byte 1, window closed") << "PotByte1" << "55" << "close" << "55";
    QTest::newRow("byte 1, Ctrl+Q") << "PotByte1" << "55" << "Ctrl+Q" << "55";
  }
  void typedValueReachesTheFollower() {
    QFETCH(QString, field);
    QFETCH(QString, typed);
    QFETCH(QString, follower);
    QFETCH(QString, expected);
    TestWindows w;
    TForm1& f = *w.form;
    QWidget* edit = f.findChild<QWidget*>(field);
    QVERIFY(edit);
    // Held() reads encoder 4 and button 3, so these numbers must agree with it. The followers that
    // move to another entry are still checked against the one they left.
    f.PotNumber->setValue(4);
    f.ButtNumber->setValue(3);
    if (follower == "virtual knob") f.ShowZezozErivClick();
    // A field on a hidden page could not take the keyboard focus.
    f.PageControl1->setCurrentWidget(PageOf(f, edit));
    QVERIFY(ShowActive(f));

    ScriptedPrompts& prompts = Scripted(f);  // the unsaved-edits question is cancelled
    const QStringList& questions = prompts.unsavedQuestions;
    QTemporaryDir dir;
    const QString file = dir.filePath("typed.syx");
    // Store and export both press Ctrl+S; this second argument alone decides whether a dump or the
    // banktool text is written.
    prompts.AnswerSave(file, follower == "export" ? 2 : 1);

    if (follower == "undo") {
      // An edit before the typing, so that undo has a step to take back either way.
      f.PotMin->setFocus();
      f.PotMin->selectAll();
      QTest::keyClicks(f.PotMin, "10");
      QTest::keyClick(f.PotMin, Qt::Key_Return);
      // The button is enabled only once events have run, hence the waiting form of the check.
      QTRY_VERIFY(ToolButton(f, "UndoButton")->isEnabled());
    }
    const QString before = Held(f, field, BankImage);
    edit->setFocus();
    // Called by name because edit is a plain QWidget here, while the fields are of different
    // classes. With all text selected, the typing replaces the old value instead of adding to it.
    QMetaObject::invokeMethod(edit, "selectAll");
    QTest::keyClicks(edit, typed);
    // Holds for numeric fields of the bank only. Text fields fail the cast, and the two entry
    // numbers are left out because they choose an entry and are not stored.
    if (qobject_cast<TCSpinEdit*>(edit) && field != "PotNumber" && field != "ButtNumber")
      QCOMPARE(Held(f, field, BankImage), before);  // nothing stored while typing

    QTabWidget* tabs = f.PageControl1;
    if (follower == "PAGE UP") {
      QTest::keyClick(edit, Qt::Key_PageUp);
    } else if (follower == "PAGE DOWN") {
      QTest::keyClick(edit, Qt::Key_PageDown);
    } else if (follower == "tab click") {
      QTabBar* bar = tabs->tabBar();
      // tabRect() is in the tab bar's own coordinates, so the click goes to the bar and not to the
      // tab widget.
      QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(tabs->indexOf(f.FileSheet)).center());
      QCOMPARE(tabs->currentWidget(), f.FileSheet);
    } else if (follower == "tab mnemonic") {
      QTest::keyClick(edit, Qt::Key_B, Qt::AltModifier);
      QCOMPARE(tabs->currentWidget(), f.ButtSettings);
    } else if (follower == "F1") {
      QTest::keyClick(edit, Qt::Key_F1);
      QCOMPARE(tabs->currentWidget(), f.HelpTabSheet);
    } else if (follower == "group arrow") {
      // Aims at the arrow near the top right corner of the group box. It moves on by 16 encoders,
      // from 4 to 20.
      QTest::mouseClick(f.PotGroup, Qt::LeftButton, {}, QPoint(f.PotGroup->width() - 6, 5));
      QCOMPARE(f.PotNumber->value(), 20);
    } else if (follower == "virtual knob") {
      // A right click on a knob selects its encoder, which takes the page away from encoder 4
      // while the typed value is still pending.
      QTest::mouseClick(f.Knobs[7], Qt::RightButton);
      QCOMPARE(f.PotNumber->value(), 7);
    } else if (follower == "store" || follower == "export") {
      QTest::keyClick(edit, Qt::Key_S, Qt::ControlModifier);
    } else if (follower == "undo") {
      QTest::mouseClick(ToolButton(f, "UndoButton"), Qt::LeftButton);
      // If the typed value were not stored before the undo, the step taken back would be the
      // earlier PotMin edit, and the 10 checked next would be gone.
      QCOMPARE(Held(f, field, BankImage), before);  // the typed value was the last step
      QCOMPARE(f.PotMin->value(), 10);
      QTRY_VERIFY(ToolButton(f, "RedoButton")->isEnabled());
      // Redo brings the typed value back, so that the common check at the end holds for this row
      // too.
      QTest::mouseClick(ToolButton(f, "RedoButton"), Qt::LeftButton);
    } else if (follower == "open") {
      QTest::keyClick(edit, Qt::Key_O, Qt::ControlModifier);
    } else if (follower == "close") {
      f.close();
    } else if (follower == "Ctrl+Q") {
      QTest::keyClick(edit, Qt::Key_Q, Qt::ControlModifier);
    } else {
      QFAIL(qPrintable("no such follower: " + follower));
    }

    if (follower == "store") {
      // Decodes the file itself: the bank in memory might be right even where the file was written
      // before the typed value was stored.
      const QByteArray bytes = ReadFileBytes(file);
      bank::BankImage stored{};
      QVERIFY(bank::DecodeDump(reinterpret_cast<const uint8_t*>(bytes.constData()), bytes.size(), stored).accepted);
      QCOMPARE(Held(f, field, stored), expected);
    } else if (follower == "export") {
      const bank::ImportResult read = bank::ImportText(ReadFileBytes(file).toStdString());
      QVERIFY(read.accepted);
      QCOMPARE(Held(f, field, read.image), expected);
    } else {
      QCOMPARE(Held(f, field, BankImage), expected);
    }
    // Closing or opening asked about the unsaved edit: the typed value counted as one.
    if (follower == "open" || follower == "close" || follower == "Ctrl+Q") QCOMPARE(questions.size(), 1);
    // Makes sure that the page key moved to another encoder or button; a key without effect would
    // pass the value check just as well.
    if (follower.startsWith("PAGE")) QVERIFY(f.PotNumber->value() != 4 || f.ButtNumber->value() != 3);
  }

  // The transfer page's numbers are what an upload or a dump request started by its key uses.
  void typedTransferNumbersReachTheRequest_data() {
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("line");
    QTest::newRow("device ID, Alt+N sends") << "DeviceID" << "5" << int(Qt::Key_N)
                                            << "Requested Knobrig64E Bank Change to #1 from Device ID 05";
    QTest::newRow("bank number, Alt+D requests") << "PatternNumber" << "64" << int(Qt::Key_D)
                                                 << "Requested Knobrig64E Bank Change to #64 from Device ID 00";
    // 99 is clamped to 64, the highest bank number, before the request is built.
    QTest::newRow("bank number out of range, Alt+N sends") << "PatternNumber" << "99" << int(Qt::Key_N)
                                                           << "Requested Knobrig64E Bank Change to #64 from Device ID 00";
  }
  void typedTransferNumbersReachTheRequest() {
    QFETCH(QString, field);
    QFETCH(QString, typed);
    QFETCH(int, key);
    QFETCH(QString, line);
    TestWindows w;
    TForm1& f = *w.form;
    QVERIFY(ShowActive(f));
    // As with ports chosen; without them the requests go nowhere but are logged all the same.
    f.SlowSendToKnobrig->setEnabled(true);
    f.RequestSysexDump->setEnabled(true);
    f.ListBoxClick();
    auto* spin = f.findChild<TCSpinEdit*>(field);
    spin->setFocus();
    spin->selectAll();
    QTest::keyClicks(spin, typed);
    // Sent to the field while it still has the focus: no click and no Tab comes first that could
    // store the number.
    QTest::keyClick(spin, Qt::Key(key), Qt::AltModifier);
    // value(0) gives an empty string while the log has no lines, where an index would be out of
    // range, so the check can be repeated until the request is logged.
    QTRY_COMPARE(LogLines(f).value(0), line);
    // Stops the wait that the request has started before the window is destroyed.
    f.CancelTransfer();
  }
};

QTEST_MAIN(TypedValuesTest)
#include "typed_values_test.moc"
