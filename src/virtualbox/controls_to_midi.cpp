/*
 * Turns knob moves and button clicks of the virtual box into bank changes, MIDI short messages and
 * LCD screens. The handlers take the control's tag: a turn or a left press goes on to the
 * emulation, a right press opens the matching editor entry. The last event handled stays in
 * LastEvent, so that the display can show it again after a mode change.
 */
#include <QTabWidget>
#include <algorithm>

#include "app/Unit1.h"
#include "app/module_state.h"
#include "emulation/control_messages.h"
#include "emulation/lcd_screens.h"
#include "platform/knob.h"
#include "platform/midi_ports.h"
#include "platform/pad_button.h"
#include "platform/spin_edit.h"

void TForm1::KnobChange(TKnob* Sender) { EncoderMoved(Sender->Tag(), Sender->Position()); }

void TForm1::EncoderMoved(int i, int v) {
  const int n = KnobEncoder(i);
  if (n < 0) return;  // a knob past the last encoder reads and writes nothing
  v = std::clamp(v, 0, 127);
  // Read before the store below, since KnobMessage takes both the old and the new value.
  const int old = BankImage.encoderValue(n);
  BankImage.encoderValue(n) = static_cast<uint8_t>(v);
  // SuppressSend withholds the message alone: the value is still stored and the LCD still written.
  if (!SuppressSend) {
    const emulation::ShortMessage m = emulation::KnobMessage(BankImage, n, old, v);
    SendShortMessage(m.status, m.data1, m.data2);
  }
  LastEvent = n;
  LcdShowEvent(n);
}

void TForm1::KnobEdit(TKnob* Sender, Qt::MouseButton Button) {
  if (Button != Qt::RightButton) return;
  const int n = KnobEncoder(Sender->Tag());
  if (n >= 0) JumpToEditorEntry(PotSettings, PotNumber, n);
}

void TForm1::ButtPush(TPadButton* Sender, Qt::MouseButton Button) {
  const int b = Sender->property("Tag").toInt();
  if (Button == Qt::LeftButton) ButtonPressed(b);
  else if (Button == Qt::RightButton) JumpToEditorEntry(ButtSettings, ButtNumber, b);
}

void TForm1::ButtRelease(TPadButton* Sender) { ButtonReleased(Sender->property("Tag").toInt()); }

void TForm1::ButtonPressed(int b) {
  if (b < 0 || b >= bank::kButtonCount) return;
  // Encoders and buttons share one event numbering, so button b is shifted by ButtonEventBase
  // before it is kept or shown.
  LastEvent = emulation::ButtonEventBase + b;
  const emulation::ShortMessage m = emulation::ButtonPress(BankImage, b, ButtonState[b]);
  SendShortMessage(m.status, m.data1, m.data2);
  if (VirtualButtons[b]) VirtualButtons[b]->SetLit(ButtonState[b] == 1);
  LcdShowEvent(emulation::ButtonEventBase + b);
}

void TForm1::ButtonReleased(int b) {
  if (b < 0 || b >= bank::kButtonCount) return;
  LastEvent = emulation::ButtonEventBase + b;
  // A release may yield no message; the lamp and the LCD are updated all the same.
  if (const auto m = emulation::ButtonRelease(BankImage, b, ButtonState[b])) SendShortMessage(m->status, m->data1, m->data2);
  if (VirtualButtons[b]) VirtualButtons[b]->SetLit(ButtonState[b] == 1);
  LcdShowEvent(emulation::ButtonEventBase + b);
}

void TForm1::SendShortMessage(int status, int d1, int d2) {
  if (!emulation::IsSendableStatus(status) || !MidiOut1) return;
  MidiOut1->Put(status, d1, d2);
}

// The page shows the entry once its number field is set.
void TForm1::JumpToEditorEntry(QWidget* page, TCSpinEdit* numberField, int number) {
  show();
  raise();
  activateWindow();
  PageControl1->setCurrentWidget(page);
  numberField->setValue(number);
}
