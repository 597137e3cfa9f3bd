// The main window by keyboard: shortcuts, Alt mnemonics on tabs and buttons, and the Tab order.
#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>
#include <QSignalSpy>
#include <QTabBar>
#include <QTabWidget>
#include <QtTest>

#include "app/whole_box.h"
#include "platform/mnemonics.h"
#include "platform/spin_edit.h"
#include "support/settings_store.h"
#include "support/test_windows.h"
#include "support/scripted_prompts.h"

namespace {

// Holds the main window, shown and active, for one test or data row. Show() must be called before
// keys are sent to a particular page, as it also sets a known starting focus.
struct ShownWindow {
  ShownWindow() {
    // The back-up and restore buttons get pressed by their mnemonics. Returning an empty folder
    // keeps a real dialog from opening and holding up the run.
    f.WholeBox->chooseFolder = [](const QString&) { return QString(); };  // as if cancelled
    // Focus and shortcuts work only in an active window, so showing it is not enough.
    QVERIFY(ShowActive(f));
  }
  void Show(const char* page) {
    f.PageControl1->setCurrentWidget(f.findChild<QWidget*>(page));
    // Focus starts on the page tabs, which gives the Tab walk its first step and the Alt keys a
    // receiver outside the page's fields.
    f.PageControl1->tabBar()->setFocus();
    // As with ports chosen and a library entry selected: every button can be reached.
    for (const char* name : {"SlowSendToKnobrig", "RequestSysexDump", "LibraryOpen", "BackUpBox", "RestoreBox", "WholeBoxCancel"}) {
      // Tab skips disabled controls and their mnemonics do nothing, so they are enabled without
      // ports or a library entry.
      if (auto* b = f.findChild<QWidget*>(name)) b->setEnabled(true);
    }
  }
  // Declared before f, which refers to the form that w owns. Both are ready when the constructor
  // body runs.
  TestWindows w;
  TForm1& f = *w.form;
};

// The control that has the focus, named as the window names it (a field, not its inner edit).
QString FocusName() {
  QWidget* w = QApplication::focusWidget();
  if (!w) return "<none>";
  // When the inner edit of a spin field or list holds the focus, its parent carries the name the
  // tests know. A missing parent is harmless, as qobject_cast of null gives null.
  if (qobject_cast<QAbstractSpinBox*>(w->parentWidget()) || qobject_cast<QComboBox*>(w->parentWidget()))
    w = w->parentWidget();
  return qobject_cast<QTabBar*>(w) ? "<tabs>" : w->objectName();
}

}  // namespace

// Keys go to the widget that has the focus, the way a user's typing would, and the outcome is read
// from the shown page, the clicked signals, the recorded prompts or the stored settings. File
// dialogs and the unsaved-edits question are answered by ScriptedPrompts, because a real one would
// wait for a user. Since the focus can move with each key, the tests ask for the focused widget
// again before sending the next one.
class KeyboardTest : public QObject {
  Q_OBJECT

 private slots:
  // Qt Test calls this before each test function and each data row, so settings saved by one
  // closing window don't reach the next.
  void init() { StoreSettings({}); }

  // Ctrl+O and Ctrl+S open the file dialogs from any page and any field, F1 shows Help.
  void shortcuts_data() {
    QTest::addColumn<QString>("page");
    QTest::addColumn<QString>("focus");
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("outcome");
    // Key and modifier are packed into one int so that a row needs a single column; the test
    // splits them again with fromCombined. F1 has no modifier and is stored as it is.
    const int ctrlO = QKeyCombination(Qt::ControlModifier, Qt::Key_O).toCombined();
    const int ctrlS = QKeyCombination(Qt::ControlModifier, Qt::Key_S).toCombined();
    QTest::newRow("Ctrl+O on the transfer page") << "FileSheet" << "ListBox" << ctrlO << "open dialog";
    QTest::newRow("Ctrl+O in the label field") << "PotSettings" << "PotLabel" << ctrlO << "open dialog";
    QTest::newRow("Ctrl+S in a numeric field") << "ButtSettings" << "ButtByte1" << ctrlS << "save dialog";
    QTest::newRow("Ctrl+S in an editable list") << "BoxSettingsTabsheet" << "SROUT_Map_2" << ctrlS << "save dialog";
    QTest::newRow("F1 in the bank name") << "BoxSettingsTabsheet" << "BankNameEdit" << int(Qt::Key_F1) << "help";
    QTest::newRow("F1 on the transfer page") << "FileSheet" << "DeviceID" << int(Qt::Key_F1) << "help";
  }
  void shortcuts() {
    QFETCH(QString, page);
    QFETCH(QString, focus);
    QFETCH(int, key);
    QFETCH(QString, outcome);
    ShownWindow s;
    TForm1& f = s.f;
    // Fetched before the key is pressed, so that a file dialog is recorded instead of opened.
    ScriptedPrompts& prompts = Scripted(f);
    s.Show(page.toLatin1());
    QWidget* target = f.findChild<QWidget*>(focus);
    target->setFocus();
    const QKeyCombination k = QKeyCombination::fromCombined(key);
    // Sent to the widget that actually took the focus, which for a composite field need not be the
    // target itself.
    QTest::keyClick(QApplication::focusWidget(), k.key(), k.keyboardModifiers());
    if (outcome == "help") {
      QCOMPARE(f.PageControl1->currentWidget(), f.HelpTabSheet);
      QVERIFY(prompts.fileDialogs.isEmpty());
    } else {
      // Exactly one dialog: the shortcut must neither be swallowed by the field nor act twice.
      QCOMPARE(prompts.fileDialogs.size(), 1);
      QCOMPARE(prompts.fileDialogs[0].Save ? "save dialog" : "open dialog", outcome);
    }
  }

  // Ctrl+Q closes through the normal close: the unsaved-edits question, then the settings.
  void ctrlQClosesAsTheWindowDoes_data() {
    QTest::addColumn<bool>("edited");
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("closed");
    // The answer here is Cancel on purpose: if the question were asked without edits, the window
    // would stay open and the row would fail.
    QTest::newRow("no edits") << false << int(TForm1::UnsavedAnswer::Cancel) << true;
    QTest::newRow("edited, discard") << true << int(TForm1::UnsavedAnswer::Discard) << true;
    QTest::newRow("edited, cancel") << true << int(TForm1::UnsavedAnswer::Cancel) << false;
  }
  void ctrlQClosesAsTheWindowDoes() {
    QFETCH(bool, edited);
    QFETCH(int, answer);
    QFETCH(bool, closed);
    ShownWindow s;
    TForm1& f = s.f;
    ScriptedPrompts& prompts = Scripted(f);
    prompts.AnswerUnsavedEdits(TForm1::UnsavedAnswer(answer));
    // Changing the device ID does not count as an unsaved edit; the row without edits expects no
    // question in spite of it. Changing PotByte1 does count.
    f.DeviceID->setValue(6);
    if (edited) f.PotByte1->setValue(99);
    QTest::keyClick(f.DeviceID, Qt::Key_Q, Qt::ControlModifier);
    QCOMPARE(prompts.unsavedQuestions.size(), edited ? 1 : 0);
    QCOMPARE(f.isVisible(), !closed);
    // The settings are written only when the close goes through. After a cancel the key is still
    // absent, because init() emptied the store, and a missing value reads as an empty string.
    QCOMPARE(ProgramSettings().value("DEVICE_ID").toString(), closed ? QString("6") : QString());
  }

  // Alt+letter picks a page tab from anywhere and presses the shown page's buttons; the texts
  // stay as they are.
  void mnemonics_data() {
    // A letter may be used again on another page: Alt+S means StoreSysex, SnapShotAtPowerOn or
    // RestoreBox, depending on which page is shown. A letter added to a button must therefore
    // differ from those of its own page and from the tab letters T, C, E, B and I.
    QTest::addColumn<QString>("page");
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("control");  // a button that is pressed, or the page that is shown
    QTest::newRow("Alt+T") << "PotSettings" << int(Qt::Key_T) << "FileSheet";
    QTest::newRow("Alt+C") << "FileSheet" << int(Qt::Key_C) << "BoxSettingsTabsheet";
    QTest::newRow("Alt+E") << "ButtSettings" << int(Qt::Key_E) << "PotSettings";
    QTest::newRow("Alt+B") << "BoxSettingsTabsheet" << int(Qt::Key_B) << "ButtSettings";
    QTest::newRow("transfer: Alt+A") << "FileSheet" << int(Qt::Key_A) << "HintsButton";
    QTest::newRow("transfer: Alt+V") << "FileSheet" << int(Qt::Key_V) << "ShowZezozEriv";
    QTest::newRow("transfer: Alt+R") << "FileSheet" << int(Qt::Key_R) << "RescanPorts";
    QTest::newRow("transfer: Alt+O") << "FileSheet" << int(Qt::Key_O) << "OpenSysex";
    QTest::newRow("transfer: Alt+S") << "FileSheet" << int(Qt::Key_S) << "StoreSysex";
    QTest::newRow("transfer: Alt+N") << "FileSheet" << int(Qt::Key_N) << "SlowSendToKnobrig";
    QTest::newRow("transfer: Alt+D") << "FileSheet" << int(Qt::Key_D) << "RequestSysexDump";
    QTest::newRow("box config: Alt+S") << "BoxSettingsTabsheet" << int(Qt::Key_S) << "SnapShotAtPowerOn";
    QTest::newRow("box config: Alt+A") << "BoxSettingsTabsheet" << int(Qt::Key_A) << "AutoSnapshot";
    QTest::newRow("box config: Alt+P") << "BoxSettingsTabsheet" << int(Qt::Key_P) << "SendPCOnBankChange";
    QTest::newRow("box config: Alt+R") << "BoxSettingsTabsheet" << int(Qt::Key_R) << "ReceivePCForBankChange";
    QTest::newRow("encoders: Alt+G") << "PotSettings" << int(Qt::Key_G) << "PresetCopiesNameCheckBox";
    QTest::newRow("encoders: Alt+L") << "PotSettings" << int(Qt::Key_L) << "LearnPot";
    QTest::newRow("encoders: Alt+M") << "PotSettings" << int(Qt::Key_M) << "vMotPots";
    QTest::newRow("buttons: Alt+L") << "ButtSettings" << int(Qt::Key_L) << "LearnButt";
    QTest::newRow("Alt+I") << "PotSettings" << int(Qt::Key_I) << "LibrarySheet";
    QTest::newRow("library: Alt+O") << "LibrarySheet" << int(Qt::Key_O) << "LibraryOpen";
    QTest::newRow("library: Alt+U") << "LibrarySheet" << int(Qt::Key_U) << "BackUpBox";
    QTest::newRow("library: Alt+S") << "LibrarySheet" << int(Qt::Key_S) << "RestoreBox";
    QTest::newRow("library: Alt+A") << "LibrarySheet" << int(Qt::Key_A) << "WholeBoxCancel";
  }
  void mnemonics() {
    QFETCH(QString, page);
    QFETCH(int, key);
    QFETCH(QString, control);
    ShownWindow s;
    TForm1& f = s.f;
    Scripted(f);  // file dialogs are cancelled
    s.Show(page.toLatin1());
    QWidget* target = f.findChild<QWidget*>(control);
    QVERIFY(target);
    auto* button = qobject_cast<QAbstractButton*>(target);
    // Kept from before the key press, to show that neither assigning nor using the mnemonic
    // changes the text.
    const QString text = button ? button->text() : QString();
    std::unique_ptr<QSignalSpy> clicked;
    // The spy has to exist before the key is sent. It watches clicked, which check boxes emit too
    // when their mnemonic is used.
    if (button) clicked = std::make_unique<QSignalSpy>(button, &QAbstractButton::clicked);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key(key), Qt::AltModifier);
    if (button) {
      // A button pressed by its mnemonic may emit clicked only after a short animation, so the
      // check waits. A count of 1 also rules out a second button with the same letter taking the
      // key.
      QTRY_COMPARE(clicked->size(), 1);
      QCOMPARE(button->text(), text);
      QVERIFY(!text.contains('&'));
    } else {
      QCOMPARE(f.PageControl1->currentWidget(), target);
    }
    // Alt+N and Alt+D press the send and request buttons; a transfer they may have started is
    // ended before the windows go away.
    f.CancelTransfer();
  }

  // The page tabs keep their texts: the letters are drawn, not written into them.
  void tabTextsStay() {
    TestWindows w;
    const QStringList texts = {"MIDI Transfer", "Box Config", "Encoders", "Buttons", "Help", "Library"};
    // tabText returns an '&' if the text contains one, so an exact match shows that none was
    // added.
    for (int i = 0; i < texts.size(); ++i) QCOMPARE(w.form->PageControl1->tabText(i), texts[i]);
  }

  // The mnemonic letter is drawn underlined, as an '&' in the text would draw it.
  void mnemonicIsDrawn() {
    QWidget host;
    // The '&' version serves as the reference picture and the plain one as the counter-example;
    // the marked button gets its letter from GiveMnemonic.
    QPushButton plain("Open Sysex File", &host), marked("Open Sysex File", &host), amp("&Open Sysex File", &host);
    QCheckBox plainBox("Learn Enc", &host), markedBox("Learn Enc", &host), ampBox("&Learn Enc", &host);
    GiveMnemonic(&marked, 'O');
    GiveMnemonic(&markedBox, 'L');
    // The same size for the three of them, since pictures of different sizes could never be equal.
    for (QWidget* b : std::initializer_list<QWidget*>{&plain, &marked, &amp}) b->resize(130, 26);
    for (QWidget* b : std::initializer_list<QWidget*>{&plainBox, &markedBox, &ampBox}) b->resize(120, 22);
    QCOMPARE(marked.grab().toImage(), amp.grab().toImage());
    // Without this check the comparison above would also pass if no underline were drawn on either
    // button.
    QVERIFY(marked.grab().toImage() != plain.grab().toImage());
    QCOMPARE(markedBox.grab().toImage(), ampBox.grab().toImage());
    // The added letter must not change how much room a layout gives the button.
    QCOMPARE(marked.sizeHint(), plain.sizeHint());
  }

  // Tab walks each page from its top left, then back to the page tabs.
  void tabOrder_data() {
    QTest::addColumn<QString>("page");
    QTest::addColumn<QStringList>("order");
    QTest::newRow("transfer") << "FileSheet"
                              << QStringList{"TestKnob", "HintsButton", "ShowZezozEriv", "MIDIInComboBox",
                                             "MIDIOutComboBox", "RescanPorts", "OpenSysex", "StoreSysex",
                                             "SysexSendSpeed", "DeviceID", "PatternNumber", "SlowSendToKnobrig",
                                             "RequestSysexDump", "ListBox"};
    // Fields come first, then the 16 LED boxes and 8 map lists by their numbered names, which
    // makes 36 stops. A control added to a page has to be entered here at its place in the walk.
    QStringList box = {"BankNameEdit", "MIDIMergerMode", "SnapShotAtPowerOn", "AutoSnapshot", "SendPCOnBankChange",
                       "ReceivePCForBankChange", "GlobalMIDIChannel", "TouchsensorSensitivity", "TouchsensorMode",
                       "MorphBank", "LEDPattern_Nr", "LEDPattern_Entry"};
    for (int k = 1; k <= 16; ++k) box << QString("LEDPattern_CB%1").arg(k);
    for (int j = 1; j <= 8; ++j) box << QString("SROUT_Map_%1").arg(j);
    QTest::newRow("box config") << "BoxSettingsTabsheet" << box;
    QTest::newRow("encoders") << "PotSettings"
                              << QStringList{"PotNumber", "PotGroup", "PotNumberInGroup", "PotByte0A", "PotByte0B",
                                             "PotByte0", "PotByte1", "PotMin", "PotMax", "PotLabel", "PotLabelMode",
                                             "EncMode", "EncSpeed", "LedMode", "PotPresetName",
                                             "PresetCopiesNameCheckBox", "LearnPot", "vMotPots"};
    QTest::newRow("buttons") << "ButtSettings"
                             << QStringList{"ButtNumber", "ButtonNumberInGroup", "ButtByte0A", "ButtByte0B",
                                            "ButtByte0", "ButtByte1", "ButtByte2", "ButtMode", "ButtPresetName",
                                            "LearnButt"};
    QTest::newRow("help") << "HelpTabSheet" << QStringList{"HelpMemo"};
    QTest::newRow("library") << "LibrarySheet"
                             << QStringList{"LibraryFolderButton", "RecentFiles", "LibraryList", "LibraryOpen",
                                            "CompareButton", "BackUpBox", "RestoreBox", "WholeBoxCancel"};
  }
  void tabOrder() {
    QFETCH(QString, page);
    QFETCH(QStringList, order);
    ShownWindow s;
    s.Show(page.toLatin1());
    QCOMPARE(FocusName(), QString("<tabs>"));
    QStringList walked;
    // One step more than there are controls, because the last Tab must return to the page tabs. On
    // the help page that means two steps: HelpMemo, then the tabs.
    for (int i = 0; i <= order.size(); ++i) {
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
      walked << FocusName();
    }
    QCOMPARE(walked, order + QStringList{"<tabs>"});
    // Shift+Tab walks back the same way.
    QStringList back;
    for (int i = 0; i <= order.size(); ++i) {
      // Qt reports Shift+Tab as the key Backtab with the Shift modifier, so that is what is sent.
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
      // Prepending turns the backward walk round, so it reads in forward order. Its final stop,
      // the tabs, therefore comes first in the expected list.
      back.prepend(FocusName());
    }
    QCOMPARE(back, QStringList{"<tabs>"} + order);
  }
};

QTEST_MAIN(KeyboardTest)
#include "keyboard_test.moc"
