#include <QCheckBox>
#include <QTabWidget>

#include "app/Unit1.h"
#include "app/window_keyboard.h"
#include "emulation/incoming.h"
#include "platform/key_preview.h"
#include "platform/midi_ports.h"
#include "platform/spin_edit.h"
#include "platform/typed_values.h"

void TForm1::WireIncomingAndKeys() {
  connect(MidiIn1, &TMidiIn::OnShort, this, &TForm1::MidiIn1Short);
  InstallKeyPreview(this, [this](int key, Qt::KeyboardModifiers shift) { return FormKeyDown(key, shift); });
  new TypedValueCommit(this);
  Keyboard = new WindowKeyboard(*this);
}

// One learn box at a time; following incoming MIDI waits while either is checked. Unchecking the
// other box runs its handler, which then changes nothing.
void TForm1::LearnPotClick() {
  if (LearnPot->isChecked()) {
    LearnButt->setChecked(false);
    vMotPots->setEnabled(false);
  } else if (!LearnButt->isChecked()) {
    vMotPots->setEnabled(true);
  }
}

void TForm1::LearnButtClick() {
  if (LearnButt->isChecked()) {
    LearnPot->setChecked(false);
    vMotPots->setEnabled(false);
  } else if (!LearnPot->isChecked()) {
    vMotPots->setEnabled(true);
  }
}

// The fields' own handlers store the learnt bytes into the selected entry.
void TForm1::MidiIn1Short(int Status, int First, int Second) {
  switch (emulation::RouteIncoming(Status, LearnPot->isChecked(), LearnButt->isChecked())) {
    case emulation::IncomingRoute::Ignore:
      return;
    case emulation::IncomingRoute::LearnEncoder:
      PageControl1->setCurrentWidget(PotSettings);
      PotByte0->setValue(Status);
      PotByte1->setValue(First);
      return;
    case emulation::IncomingRoute::LearnButton:
      PageControl1->setCurrentWidget(ButtSettings);
      ButtByte0->setValue(Status);
      ButtByte1->setValue(First);
      ButtByte2->setValue(Second);
      return;
    case emulation::IncomingRoute::VirtualBox:
      FollowIncoming(Status, First, Second);
      return;
  }
}

// The selectors clamp, so at either end the key is consumed and nothing changes. A value typed
// into a field of the page is stored first, into the entry it was typed for; typed into the
// selector itself, it is where the step starts.
bool TForm1::FormKeyDown(int Key, Qt::KeyboardModifiers) {
  if (Key != Qt::Key_PageUp && Key != Qt::Key_PageDown) return false;
  TCSpinEdit* selector = nullptr;
  if (PageControl1->currentWidget() == PotSettings) selector = PotNumber;
  else if (PageControl1->currentWidget() == ButtSettings) selector = ButtNumber;
  if (!selector) return false;
  CommitTypedValue(this);
  selector->setValue(selector->value() + (Key == Qt::Key_PageUp ? 1 : -1));
  return true;
}
