#include <QFileDialog>
#include <algorithm>
#include <QFileInfo>
#include <QStringList>

#include "Unit1.h"

namespace {

struct NameFilter {
  QString text;    // as the dialog lists it, "SysEx file (*.syx)"
  QString suffix;  // "syx"; empty for "*.*"
};

// "name|pattern|name|pattern" into the dialog's filter texts.
QList<NameFilter> ParseFilter(const QString& filter) {
  const QStringList parts = filter.split('|');
  QList<NameFilter> out;
  for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
    const QString& pattern = parts[i + 1];
    const QString suffix = pattern.startsWith("*.") && pattern != "*.*" ? pattern.mid(2) : QString();
    out.append({parts[i] + " (" + QString(pattern).replace(';', ' ') + ")", suffix});
  }
  return out;
}

}  // namespace

bool TForm1::RunFileDialog(FileDialogState& d) {
  if (FileDialogHook) return FileDialogHook(d);

  const QList<NameFilter> filters = ParseFilter(d.Filter);
  QStringList texts;
  for (const NameFilter& f : filters) texts << f.text;
  const int chosen = std::clamp(d.FilterIndex, 1, std::max<int>(1, static_cast<int>(filters.size()))) - 1;
  auto suffixFor = [&](int i) {
    return i >= 0 && i < filters.size() && !filters[i].suffix.isEmpty() ? filters[i].suffix : d.DefaultExt;
  };

  // The last chosen file brings the dialog back to its folder; the start folder serves until then.
  const QFileInfo last(d.FileName);
  QFileDialog dialog(this, d.Title, last.isAbsolute() ? last.absolutePath() : d.InitialDir);
  dialog.setObjectName(d.Name);
  dialog.setAcceptMode(d.Save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
  dialog.setFileMode(d.Save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
  dialog.setNameFilters(texts);
  if (chosen < texts.size()) dialog.selectNameFilter(texts[chosen]);
  dialog.setDefaultSuffix(suffixFor(chosen));
  // A name typed without extension gets the one of the chosen file type.
  connect(&dialog, &QFileDialog::filterSelected, &dialog,
          [&](const QString& text) { dialog.setDefaultSuffix(suffixFor(static_cast<int>(texts.indexOf(text)))); });
  if (!d.FileName.isEmpty()) dialog.selectFile(last.fileName());

  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return false;
  d.FileName = dialog.selectedFiles().first();
  d.FilterIndex = static_cast<int>(texts.indexOf(dialog.selectedNameFilter())) + 1;
  if (d.FilterIndex < 1) d.FilterIndex = 1;
  return true;
}
