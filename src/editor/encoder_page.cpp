/*
 * Keeps the encoder page and the bank image in step for the encoder that PotNumber selects. A new
 * PotNumber triggers UpdatePotProps, which loads the fields from the image, while an edit in a
 * field runs its handler, which stores the value under the current number. PotRefreshing tells the
 * two directions apart, and PotPresetApplying holds back the preset lookup while a preset fills
 * the bytes one by one.
 */
#include <algorithm>

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>

#include "app/Unit1.h"
#include "app/module_state.h"
#include "bank/bank_image.h"
#include "page_widgets.h"
#include "platform/combo_box.h"
#include "platform/spin_edit.h"
#include "platform/tag.h"
#include "platform/value_label.h"
#include "status_fields.h"

namespace {

const char* ChannelCaption(int status) { return editor::TypeIndex(status) == 6 ? "Meta ID :" : "Midi Channel:"; }

// Byte 1, Min and Max: HEX label, preset name, then the image unless the page is being refreshed
// (which looks the preset name up once, for the whole entry).
void DataByteChanged(TForm1& f, TCSpinEdit* field, QLabel* hex, bank::EncoderField byte) {
  // The label comes first because ShowPotPresetName builds its search key from the HEX labels, not
  // from the fields.
  editor::ShowHex(hex, field->value());
  if (!f.PotPresetApplying && !f.PotRefreshing) f.ShowPotPresetName();
  if (!f.PotRefreshing) BankImage.encoder(f.PotNumber->value(), byte) = static_cast<uint8_t>(field->value());
}

// Group 3, encoder 5 gives (3 - 1) * 16 + 5 - 1 = 36. A refresh sets the group before the
// position, so without the check, going from encoder 5 to 36 would pass through 37, the new group
// with the old position.
void SelectEncoder(TForm1& f) {
  if (!f.PotRefreshing) f.PotNumber->setValue((f.PotGroup->value() - 1) * 16 + f.PotNumberInGroup->value() - 1);
}

}  // namespace

void TForm1::PotNumberChange() { UpdatePotProps->trigger(); }

void TForm1::PotGroupChange() {
  // SelectEncoder reads the field again, so the value has to be in range before the call.
  PotGroup->setValue(std::clamp(PotGroup->value(), 1, bank::kGroupCount));
  SelectEncoder(*this);
}

void TForm1::PotNumberInGroupChange() {
  PotNumberInGroup->setValue(std::clamp(PotNumberInGroup->value(), 1, bank::kEncodersPerGroup));
  SelectEncoder(*this);
}

// Shows encoder PotNumber. The fields' handlers run as their values change and, with
// PotRefreshing set, write nothing back.
void TForm1::UpdatePotPropsExecute() {
  PotRefreshing = true;
  const int n = PotNumber->value();
  // The reverse of SelectEncoder: 36 / 16 + 1 is group 3 and 36 % 16 + 1 is encoder 5.
  PotGroup->setValue(n / 16 + 1);
  PotNumberInGroup->setValue(n % 16 + 1);
  PotLabel->setText(editor::FromImageText(BankImage.labelText(n)));
  // The image holds the status without its top bit, which is put back here: 0x10 becomes 0x90.
  PotByte0->setValue(BankImage.encoder(n, bank::kEncByte0) | 0x80);
  PotByte1->setValue(BankImage.encoder(n, bank::kEncByte1));
  PotMin->setValue(BankImage.encoder(n, bank::kEncMin));
  PotMax->setValue(BankImage.encoder(n, bank::kEncMax));
  LedMode->SetItemIndex(BankImage.ledMode(n));
  EncMode->SetItemIndex(BankImage.encMode(n));
  EncSpeed->SetItemIndex(BankImage.encSpeed(n));
  PotLabelMode->SetItemIndex(bank::LabelFormatIndex(BankImage.labelFormat(n)));
  if (!PotPresetApplying) ShowPotPresetName();
  // Any new way out of this method must clear the flag too, or later edits would no longer reach
  // the image.
  PotRefreshing = false;
}

void TForm1::PotByte0Change() {
  const int status = PotByte0->value();
  editor::ShowStatus(status, PotByte0HEX, PotByte0A, PotByte0B);
  ShowLabelText(PotByte1Label, editor::Byte1Caption(status));
  ShowLabelText(PotByte0BLabel, ChannelCaption(status));
  if (!PotPresetApplying && !PotRefreshing) ShowPotPresetName();
  // Only the low seven bits are stored, so 0x93 is kept as 0x13.
  if (!PotRefreshing) BankImage.encoder(PotNumber->value(), bank::kEncByte0) = static_cast<uint8_t>(status & 0x7F);
}

void TForm1::PotByte0AChange() {
  // A Tag of 1 mutes this handler, and a negative index means that no type is selected.
  if (Tag(PotByte0A) == 1 || PotByte0A->ItemIndex() < 0) return;
  PotByte0->setValue(editor::WithType(PotByte0->value(), PotByte0A->ItemIndex()));
}

void TForm1::PotByte0BChange() {
  if (Tag(PotByte0B) == 1) return;
  PotByte0->setValue(editor::WithChannel(PotByte0->value(), PotByte0B->value()));
}

void TForm1::PotByte1Change() { DataByteChanged(*this, PotByte1, PotByte1HEX, bank::kEncByte1); }

// The knobs of the virtual box follow the range also while the page is refreshed.
void TForm1::PotMinChange() {
  DataByteChanged(*this, PotMin, PotMinHEX, bank::kEncMin);
  // Comes after DataByteChanged, so that outside a refresh the image already holds the new value.
  VirtualBoxEncoderChanged(PotNumber->value(), EncoderPart::Min);
}

void TForm1::PotMaxChange() {
  DataByteChanged(*this, PotMax, PotMaxHEX, bank::kEncMax);
  VirtualBoxEncoderChanged(PotNumber->value(), EncoderPart::Max);
}

void TForm1::PotLabelChange() {
  // During a refresh the text has just come from the image, so it is neither stored again nor
  // reported to the virtual box.
  if (PotRefreshing) return;
  const int n = PotNumber->value();
  BankImage.setLabelText(n, editor::ToImageText(PotLabel->text()));
  VirtualBoxEncoderChanged(n, EncoderPart::Label);
}

void TForm1::PotLabelModeChange() {
  // The image keeps a letter for this mode; the refresh turns it back into an index with
  // LabelFormatIndex.
  if (!PotRefreshing) BankImage.labelFormat(PotNumber->value()) = bank::LabelFormatLetter(PotLabelMode->ItemIndex());
}

void TForm1::EncModeChange() {
  if (!PotRefreshing && EncMode->ItemIndex() >= 0) BankImage.setEncMode(PotNumber->value(), EncMode->ItemIndex());
}

// Typed text that selects no speed changes nothing.
void TForm1::EncSpeedChange() {
  if (!PotRefreshing && EncSpeed->ItemIndex() >= 0) BankImage.setEncSpeed(PotNumber->value(), EncSpeed->ItemIndex());
}

void TForm1::LedModeChange() {
  // An index below 0 means no item is selected, and the stored mode then stays as it is.
  if (!PotRefreshing && LedMode->ItemIndex() >= 0) BankImage.setLedMode(PotNumber->value(), LedMode->ItemIndex());
}
