#include <QAction>
#include <QLabel>
#include <ctime>

#include "Unit1.h"
#include "bank/format.h"
#include "bank/text_export.h"
#include "platform/spin_edit.h"

namespace {

// Selects an entry as the user would; an entry already selected is shown again from the image.
void Select(TCSpinEdit* selector, QAction* refresh, int value) {
  if (selector->value() == value) {
    refresh->trigger();
  } else {
    selector->setValue(value);
  }
}

// The export selects each encoder, button and pattern entry on its page in turn, as the user
// would, then the user's selections again.
void SelectEachEntry(TForm1& f) {
  const int pot = f.PotNumber->value();
  for (int n = 0; n < bank::kEncoderCount; ++n) Select(f.PotNumber, f.UpdatePotProps, n);
  f.PotNumber->setValue(pot);

  const int butt = f.ButtNumber->value();
  for (int b = 0; b < bank::kButtonCount; ++b) Select(f.ButtNumber, f.UpdateButtProps, b);
  f.ButtNumber->setValue(butt);

  const int pattern = f.LEDPattern_Nr->value();
  const int entry = f.LEDPattern_Entry->value();
  for (int p = 1; p <= bank::kPatternCount; ++p) {
    for (int e = 1; e <= bank::kPatternEntryCount; ++e) {
      if (f.LEDPattern_Nr->value() == p) {
        Select(f.LEDPattern_Entry, f.UpdateLEDPatterns, e);
      } else {
        f.LEDPattern_Nr->setValue(p);
        f.LEDPattern_Entry->setValue(e);
      }
    }
  }
  f.LEDPattern_Nr->setValue(pattern);
  f.LEDPattern_Entry->setValue(entry);
}

}  // namespace

bool TForm1::ExportIniFile(const QString& fileName) {
  SaveSettingsFromForm->trigger();
  const bool saved = WriteOutputFile(fileName, [this] {
    SelectEachEntry(*this);
    return bank::FormatTextExport(bank::ExportValuesFromImage(BankAsShown(), TestReleaseLabel->text().toStdString(),
                                                              bank::ExportDateText(std::time(nullptr))));
  });
  if (saved) WriteMsg(bank::Format("'%s' saved in bank_tool '.ini' format.", fileName.toStdString().c_str()));
  return saved;
}
