#include <QLabel>

#include "app/Unit1.h"
#include "app/module_state.h"
#include "bank/bank_image.h"
#include "platform/combo_box.h"
#include "platform/spin_edit.h"
#include "platform/tag.h"
#include "platform/value_label.h"
#include "status_fields.h"

namespace {

struct ButtonCaptions {
  const char* channel;
  const char* byte2;
};

// By type nibble 9..F; the first data byte's caption is the encoder page's.
ButtonCaptions CaptionsFor(int status) {
  static const ButtonCaptions captions[7] = {
      {"Midi Channel :", "Velocity :"}, {"Midi Channel :", "Value :"},     {"Midi Channel :", "Value :"},
      {"Midi Channel :", "Not Used :"}, {"Midi Channel :", "Not Used :"},  {"Midi Channel :", "Pitch LSB :"},
      {"Meta ID :", "Value :"}};
  const int t = editor::TypeIndex(status);
  return t >= 0 && t < 7 ? captions[t] : ButtonCaptions{"Midi Channel :", "Byte 2 :"};
}

// Byte 1 and Byte 2: HEX label, preset name, then the image unless the page is being refreshed.
void DataByteChanged(TForm1& f, TCSpinEdit* field, QLabel* hex, bank::ButtonField byte) {
  editor::ShowHex(hex, field->value());
  if (!f.ButtPresetApplying) f.ShowButtPresetName();
  if (!f.ButtRefreshing) BankImage.button(f.ButtNumber->value(), byte) = static_cast<uint8_t>(field->value());
}

}  // namespace

void TForm1::ButtNumberChange() { UpdateButtProps->trigger(); }

void TForm1::ButtonNumberInGroupChange() {
  if (!ButtRefreshing) ButtNumber->setValue(ButtonNumberInGroup->value() - 1);
}

// Shows button ButtNumber. The fields' handlers run as their values change and, with
// ButtRefreshing set, write nothing back.
void TForm1::UpdateButtPropsExecute() {
  ButtRefreshing = true;
  const int b = ButtNumber->value();
  ButtonNumberInGroup->setValue(b + 1);
  ButtByte0->setValue(BankImage.button(b, bank::kButtByte0) | 0x80);
  ButtByte1->setValue(BankImage.button(b, bank::kButtByte1));
  ButtByte2->setValue(BankImage.button(b, bank::kButtByte2));
  ButtMode->SetItemIndex(BankImage.button(b, bank::kButtMode));
  ShowButtPresetName();
  ButtRefreshing = false;
}

void TForm1::ButtByte0Change() {
  const int status = ButtByte0->value();
  editor::ShowStatus(status, ButtByte0HEX, ButtByte0A, ButtByte0B);
  const ButtonCaptions c = CaptionsFor(status);
  ShowLabelText(ButtByte0BLabel, c.channel);
  ShowLabelText(ButtByte1Label, editor::Byte1Caption(status));
  ShowLabelText(ButtByte2Label, c.byte2);
  if (!ButtPresetApplying) ShowButtPresetName();
  if (!ButtRefreshing) BankImage.button(ButtNumber->value(), bank::kButtByte0) = static_cast<uint8_t>(status & 0x7F);
}

void TForm1::ButtByte0AChange() {
  if (Tag(ButtByte0A) == 1 || ButtByte0A->ItemIndex() < 0) return;
  ButtByte0->setValue(editor::WithType(ButtByte0->value(), ButtByte0A->ItemIndex()));
}

void TForm1::ButtByte0BChange() {
  if (Tag(ButtByte0B) == 1) return;
  ButtByte0->setValue(editor::WithChannel(ButtByte0->value(), ButtByte0B->value()));
}

void TForm1::ButtByte1Change() { DataByteChanged(*this, ButtByte1, ButtByte1HEX, bank::kButtByte1); }

void TForm1::ButtByte2Change() { DataByteChanged(*this, ButtByte2, ButtByte2HEX, bank::kButtByte2); }

// Also run by every page change: it stores the shown mode again, and a stored mode that the list
// cannot show (no selection) stays as it is.
void TForm1::ButtModeChange() {
  if (!ButtRefreshing && ButtMode->ItemIndex() >= 0)
    BankImage.button(ButtNumber->value(), bank::kButtMode) = static_cast<uint8_t>(ButtMode->ItemIndex());
}
