#include <QAction>
#include <QLabel>
#include <ctime>

#include "Unit1.h"
#include "bank/format.h"
#include "bank/text_export.h"
#include "module_state.h"

void TForm1::ExportIniFile(const QString& fileName) {
  SaveSettingsFromForm->trigger();
  const bool saved = WriteOutputFile(fileName, [this] {
    return bank::FormatTextExport(bank::ExportValuesFromImage(BankImage, TestReleaseLabel->text().toStdString(),
                                                              bank::ExportDateText(std::time(nullptr))));
  });
  if (saved) WriteMsg(bank::Format("'%s' saved in bank_tool '.ini' format.", fileName.toStdString().c_str()));
}
