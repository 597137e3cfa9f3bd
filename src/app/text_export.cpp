#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <ctime>

#include "Unit1.h"
#include "bank/format.h"
#include "bank/text_export.h"
#include "bank/text_rules.h"
#include "editor/page_widgets.h"
#include "module_state.h"
#include "platform/combo_box.h"
#include "platform/spin_edit.h"

namespace {

// A list without a selection (a stored value beyond its items) exports the stored value.
int ShownOr(const TComboBox* list, int stored) { return list->ItemIndex() >= 0 ? list->ItemIndex() : stored; }

// A text field's text as the image holds it: one byte per character, 7 bits each.
std::string ShownText(const QLineEdit* field) {
  std::string text = editor::ToImageText(field->text());
  for (char& c : text) c = static_cast<char>(c & 0x7F);
  return text;
}

// Selects an entry as the user would; an entry already selected is shown again from the image.
void Select(TCSpinEdit* selector, QAction* refresh, int value) {
  if (selector->value() == value) {
    refresh->trigger();
  } else {
    selector->setValue(value);
  }
}

// The export's values, read from the pages: each encoder, button and pattern entry is selected on
// its page in turn, then the user's selections are restored.
bank::ExportValues ShownValues(TForm1& f) {
  bank::ExportValues v;
  v.release = f.TestReleaseLabel->text().toStdString();
  v.generatedOn = bank::ExportDateText(std::time(nullptr));
  v.bankName = ShownText(f.BankNameEdit);
  bank::GlobalOptions& g = v.globals;
  g.globalMidiChannel = f.GlobalMIDIChannel->value();
  g.morphBank = f.MorphBank->value();
  g.snapShotAtPowerOn = f.SnapShotAtPowerOn->isChecked();
  g.autoSnapshot = f.AutoSnapshot->isChecked();
  g.mergerMode = ShownOr(f.MIDIMergerMode, BankImage.mergerMode());
  g.sendPCOnBankChange = f.SendPCOnBankChange->isChecked();
  g.receivePCForBankChange = f.ReceivePCForBankChange->isChecked();
  g.touchsensorSensitivity = f.TouchsensorSensitivity->value();
  g.touchsensorMode = f.TouchsensorMode->value();
  for (int j = 1; j <= bank::kSroutCount; ++j) v.ledMap[j - 1] = ShownOr(f.SROUT_Map[j - 1], BankImage.sroutMap(j));

  const int pot = f.PotNumber->value();
  for (int n = 0; n < bank::kEncoderCount; ++n) {
    Select(f.PotNumber, f.UpdatePotProps, n);
    bank::ExportEncoder& e = v.encoders[n];
    e.status = f.PotByte0->value();
    e.byte1 = f.PotByte1->value();
    e.min = f.PotMin->value();
    e.max = f.PotMax->value();
    e.value = BankImage.encoderValue(n);  // not on the page: the virtual box keeps it
    e.mode = ShownOr(f.EncMode, BankImage.encMode(n));
    e.speed = ShownOr(f.EncSpeed, BankImage.encSpeed(n));
    e.ledPattern = ShownOr(f.LedMode, BankImage.ledMode(n));
    e.label = bank::TrimTrailingSpace(ShownText(f.PotLabel));
    e.labelFormat = ShownOr(f.PotLabelMode, bank::LabelFormatIndex(BankImage.labelFormat(n)));
  }
  f.PotNumber->setValue(pot);

  const int butt = f.ButtNumber->value();
  for (int b = 0; b < bank::kButtonCount; ++b) {
    Select(f.ButtNumber, f.UpdateButtProps, b);
    bank::ExportButton& x = v.buttons[b];
    x.status = f.ButtByte0->value();
    x.byte1 = f.ButtByte1->value();
    x.byte2 = f.ButtByte2->value();
    x.mode = ShownOr(f.ButtMode, BankImage.button(b, bank::kButtMode));
  }
  f.ButtNumber->setValue(butt);

  const int pattern = f.LEDPattern_Nr->value();
  const int entry = f.LEDPattern_Entry->value();
  for (int p = 0; p < bank::kPatternCount; ++p) {
    for (int e = 0; e < bank::kPatternEntryCount; ++e) {
      if (f.LEDPattern_Nr->value() == p + 1) {
        Select(f.LEDPattern_Entry, f.UpdateLEDPatterns, e + 1);
      } else {
        f.LEDPattern_Nr->setValue(p + 1);
        f.LEDPattern_Entry->setValue(e + 1);
      }
      uint16_t mask = 0;
      for (int k = 1; k <= 16; ++k) {
        if (f.LEDPattern_CB[k - 1]->isChecked()) mask = static_cast<uint16_t>(mask | (1u << (k - 1)));
      }
      v.ledMasks[p][e] = mask;
    }
  }
  f.LEDPattern_Nr->setValue(pattern);
  f.LEDPattern_Entry->setValue(entry);
  return v;
}

}  // namespace

void TForm1::ExportIniFile(const QString& fileName) {
  SaveSettingsFromForm->trigger();
  const bool saved = WriteOutputFile(fileName, [this] { return bank::FormatTextExport(ShownValues(*this)); });
  if (saved) WriteMsg(bank::Format("'%s' saved in bank_tool '.ini' format.", fileName.toStdString().c_str()));
}
