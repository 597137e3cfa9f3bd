#include <QCheckBox>
#include <QLineEdit>

#include "app/Unit1.h"
#include "app/module_state.h"
#include "bank/bank_image.h"
#include "page_widgets.h"
#include "platform/combo_box.h"
#include "platform/spin_edit.h"

// Showing a bank's name is no edit of it: a name that a zero byte or blanks end keeps its bytes,
// so an unedited bank is stored as it came.
void TForm1::BankNameEditChange() {
  const std::string name = editor::ToImageText(BankNameEdit->text());
  if (name != BankImage.bankName()) BankImage.setBankName(name);
}

void TForm1::MIDIMergerModeChange() {
  // A negative index means that no item is selected; the stored mode then stays.
  const int s = MIDIMergerMode->ItemIndex();
  if (s >= 0) BankImage.setMergerMode(s);
}

void TForm1::GlobalMIDIChannelChange() {
  BankImage.setNibblePair(bank::kGlobalMidiChannelAt, GlobalMIDIChannel->value());
}

void TForm1::TouchsensorSensitivityChange() {
  // The field shows one more than the bank stores: a shown 3 is written as 2.
  BankImage.setNibblePair(bank::kTouchsensorSensitivityAt, TouchsensorSensitivity->value() - 1);
}

void TForm1::MorphBankChange() { BankImage.setNibblePair(bank::kMorphBankAt, MorphBank->value()); }

void TForm1::LEDPattern_NrChange() { UpdateLEDPatterns->trigger(); }

void TForm1::LEDPattern_EntryChange() { UpdateLEDPatterns->trigger(); }

// Each box's click handler writes its bit back, which leaves the entry as it was.
void TForm1::UpdateLEDPatternsExecute() {
  // Selectors count from 1 but the image counts patterns and entries from 0, while LED numbers
  // stay 1 to 16 on both sides.
  const int p = LEDPattern_Nr->value() - 1;
  const int e = LEDPattern_Entry->value() - 1;
  for (int k = 1; k <= 16; ++k) LEDPattern_CB[k - 1]->setChecked(BankImage.ledBit(p, e, k));
}

void TForm1::LEDPattern_CBClick(int k) {
  BankImage.setLedBit(LEDPattern_Nr->value() - 1, LEDPattern_Entry->value() - 1, k, LEDPattern_CB[k - 1]->isChecked());
}

// Typed text that selects no function changes nothing.
void TForm1::SROUT_MapChange(int j) {
  const int s = SROUT_Map[j - 1]->ItemIndex();
  if (s >= 0) BankImage.setNibblePair(bank::SroutMapOffset(j), s);
}
