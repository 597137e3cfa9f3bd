/*
 * Gives the main window its shortcuts, Alt letters and Tab order. The work comes in two steps: the
 * constructor handles the controls that exist early, and AddEditorPages must follow once the
 * editor pages are built, because the Tab order is one chain through the controls of all pages.
 * Library controls are looked up by object name and left out when not found, while the form's own
 * members are used directly and must exist by then.
 */
#include "window_keyboard.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include "platform/message_log_view.h"
#include <QPlainTextEdit>
#include <QPushButton>
#include <QShortcut>
#include <QTabBar>
#include <QTabWidget>
#include <utility>
#include <vector>

#include "Unit1.h"
#include "port_choice.h"
#include "platform/combo_box.h"
#include "platform/knob.h"
#include "platform/mnemonics.h"
#include "platform/spin_edit.h"

WindowKeyboard::WindowKeyboard(TForm1& form) : QObject(&form) {
  setObjectName("WindowKeyboard");
  AddShortcuts(form);
  AddMnemonics(form);
}

void WindowKeyboard::AddEditorPages(TForm1& form) {
  // Both calls use the editor controls without a null check, so this cannot move into the
  // constructor.
  AddPageMnemonics(form);
  OrderTabs(form);
}

void WindowKeyboard::AddShortcuts(TForm1& form) {
  auto add = [&form](QKeySequence keys, auto action) {
    auto* s = new QShortcut(keys, &form);
    // The key works wherever the focus is in this window, but not while another window, such as a
    // dialog, is active.
    s->setContext(Qt::WindowShortcut);
    connect(s, &QShortcut::activated, &form, action);
  };
  // Through the buttons, so that a disabled button stays disabled for its key too.
  add(QKeySequence(Qt::CTRL | Qt::Key_O), [&form] { form.OpenSysex->click(); });
  add(QKeySequence(Qt::CTRL | Qt::Key_S), [&form] { form.StoreSysex->click(); });
  // Goes through close(), so the window's close handling runs and can still refuse.
  add(QKeySequence(Qt::CTRL | Qt::Key_Q), [&form] { form.close(); });
  add(QKeySequence(Qt::Key_F1), [&form] { form.HintsButtonClick(); });
  form.OpenSysex->setToolTip("Open a SysEx file (Ctrl+O)");
  form.StoreSysex->setToolTip("Store the bank in a SysEx or banktool file (Ctrl+S)");
  form.HintsButton->setToolTip("About the program, and hints (F1)");
}

void WindowKeyboard::AddMnemonics(TForm1& form) {
  // Tabs are always shown: their letters are used by no button. Buttons on different pages are
  // never shown together and may share a letter.
  QTabWidget* tabs = form.PageControl1;
  // Tabs are found by their page and not by a fixed number, so moving a tab does not move its
  // letter.
  GiveTabMnemonic(tabs, tabs->indexOf(form.FileSheet), 'T');
  GiveTabMnemonic(tabs, tabs->indexOf(form.BoxSettingsTabsheet), 'C');
  GiveTabMnemonic(tabs, tabs->indexOf(form.PotSettings), 'E');
  GiveTabMnemonic(tabs, tabs->indexOf(form.ButtSettings), 'B');
  if (QWidget* library = form.findChild<QWidget*>("LibrarySheet")) GiveTabMnemonic(tabs, tabs->indexOf(library), 'I');

  GiveMnemonic(form.HintsButton, 'A');
  GiveMnemonic(form.ShowZezozEriv, 'V');
  GiveMnemonic(form.PortChoice->RescanButton(), 'R');
  GiveMnemonic(form.OpenSysex, 'O');
  GiveMnemonic(form.StoreSysex, 'S');
  GiveMnemonic(form.SlowSendToKnobrig, 'N');
  GiveMnemonic(form.RequestSysexDump, 'D');

  // R and O repeat the letters of two transfer page buttons, which the shared-letter rule allows.
  // A new button on any page has to keep clear of the tab letters T, C, E, B and I.
  const std::pair<const char*, char> library[] = {
      {"LibraryFolderButton", 'F'}, {"RecentFiles", 'R'}, {"LibraryOpen", 'O'}, {"CompareButton", 'M'}};
  for (const auto& [name, letter] : library) {
    if (auto* b = form.findChild<QAbstractButton*>(name)) GiveMnemonic(b, letter);
  }
}

void WindowKeyboard::AddPageMnemonics(TForm1& form) {
  GiveMnemonic(form.SnapShotAtPowerOn, 'S');
  GiveMnemonic(form.AutoSnapshot, 'A');
  GiveMnemonic(form.SendPCOnBankChange, 'P');
  GiveMnemonic(form.ReceivePCForBankChange, 'R');

  GiveMnemonic(form.PresetCopiesNameCheckBox, 'G');
  GiveMnemonic(form.LearnPot, 'L');
  GiveMnemonic(form.vMotPots, 'M');

  // L again, as for LearnPot: the two buttons sit on different pages.
  GiveMnemonic(form.LearnButt, 'L');
}

// Each page reads from the top left: down the left column of a group, then the right one, as
// the page's groups stand. The tab bar comes first; from a page's last control Tab goes back to it.
void WindowKeyboard::OrderTabs(TForm1& form) {
  // One chain can serve all pages because Tab passes over controls that are not visible, and those
  // of the other pages are hidden.
  std::vector<QWidget*> chain = {form.PageControl1->tabBar()};
  auto add = [&chain](std::initializer_list<QWidget*> widgets) { chain.insert(chain.end(), widgets); };

  add({form.TestKnob, form.HintsButton, form.ShowZezozEriv, form.MIDIInComboBox, form.MIDIOutComboBox,
       form.PortChoice->RescanButton(), form.OpenSysex, form.StoreSysex, form.SysexSendSpeed, form.DeviceID, form.PatternNumber,
       form.SlowSendToKnobrig, form.RequestSysexDump, form.ListBox});

  add({form.BankNameEdit, form.MIDIMergerMode, form.SnapShotAtPowerOn, form.AutoSnapshot, form.SendPCOnBankChange,
       form.ReceivePCForBankChange, form.GlobalMIDIChannel, form.TouchsensorSensitivity, form.TouchsensorMode,
       form.MorphBank, form.LEDPattern_Nr, form.LEDPattern_Entry});
  for (QCheckBox* led : form.LEDPattern_CB) chain.push_back(led);
  for (TComboBox* sr : form.SROUT_Map) chain.push_back(sr);

  add({form.PotNumber, form.PotGroup, form.PotNumberInGroup, form.PotByte0A, form.PotByte0B, form.PotByte0,
       form.PotByte1, form.PotMin, form.PotMax, form.PotLabel, form.PotLabelMode, form.EncMode, form.EncSpeed,
       form.LedMode, form.PotPresetName, form.PresetCopiesNameCheckBox, form.LearnPot, form.vMotPots});

  add({form.ButtNumber, form.ButtonNumberInGroup, form.ButtByte0A, form.ButtByte0B, form.ButtByte0, form.ButtByte1,
       form.ButtByte2, form.ButtMode, form.ButtPresetName, form.LearnButt});

  add({form.HelpMemo});

  // Looked up as plain widgets, since the list is no button. A missing name closes up: without
  // RecentFiles, Tab goes from LibraryFolderButton to LibraryList. The last three come from
  // WholeBoxTransfer, which must be built before this runs to have its buttons in the chain.
  for (const char* name : {"LibraryFolderButton", "RecentFiles", "LibraryList", "LibraryOpen", "CompareButton",
                           "BackUpBox", "RestoreBox", "WholeBoxCancel"}) {
    if (auto* w = form.findChild<QWidget*>(name)) chain.push_back(w);
  }
  // Links neighbours from front to back: a, b, c becomes (a, b), then (b, c). Qt places the second
  // widget of a pair right after the first, so another order of calls could break links already
  // made.
  for (size_t i = 1; i < chain.size(); ++i) QWidget::setTabOrder(chain[i - 1], chain[i]);
}
