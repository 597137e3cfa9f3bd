/*
 * Puts the window's questions to the user through Qt dialogs, behind the Prompts interface. The
 * TForm1 methods at the end forward to the Prompts object that is set, making the dialog version
 * on first use if there is none. For a file choice the FileDialogState works both ways: it sets
 * the dialog up, and on acceptance takes back the chosen path and filter for the next call.
 * Cancelling leaves it unchanged.
 */
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QPushButton>
#include <QStringList>
#include <algorithm>

#include "prompts.h"

namespace {

struct NameFilter {
  QString text;    // as the dialog lists it, "SysEx file (*.syx)"
  QString suffix;  // "syx"; empty for "*.*"
};

// "name|pattern|name|pattern" into the dialog's filter texts.
QList<NameFilter> ParseFilter(const QString& filter) {
  // For example "SysEx file|*.syx|All|*.*" splits into four parts and gives "SysEx file (*.syx)"
  // with suffix "syx" and "All (*.*)" with none. A last part without a partner is dropped.
  const QStringList parts = filter.split('|');
  QList<NameFilter> out;
  for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
    const QString& pattern = parts[i + 1];
    const QString suffix = pattern.startsWith("*.") && pattern != "*.*" ? pattern.mid(2) : QString();
    out.append({parts[i] + " (" + QString(pattern).replace(';', ' ') + ")", suffix});
  }
  return out;
}

class DialogPrompts : public Prompts {
 public:
  bool ChooseFile(QWidget* parent, TForm1::FileDialogState& d) override {
    const QList<NameFilter> filters = ParseFilter(d.Filter);
    QStringList texts;
    for (const NameFilter& f : filters) texts << f.text;
    // FilterIndex counts from 1, chosen from 0: with three filters, 5 is clamped to 3 and becomes
    // 2. The inner max keeps the clamp range valid when there are no filters; chosen is then 0,
    // which the size check before selectNameFilter catches.
    const int chosen = std::clamp(d.FilterIndex, 1, std::max<int>(1, static_cast<int>(filters.size()))) - 1;
    // An index out of range, such as -1 from indexOf, or a filter without a suffix falls back to
    // DefaultExt.
    auto suffixFor = [&](int i) {
      return i >= 0 && i < filters.size() && !filters[i].suffix.isEmpty() ? filters[i].suffix : d.DefaultExt;
    };

    // The last chosen file brings the dialog back to its folder; the start folder serves until then.
    const QFileInfo last(d.FileName);
    QFileDialog dialog(parent, d.Title, last.isAbsolute() ? last.absolutePath() : d.InitialDir);
    dialog.setObjectName(d.Name);
    dialog.setAcceptMode(d.Save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog.setFileMode(d.Save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    dialog.setNameFilters(texts);
    if (chosen < texts.size()) dialog.selectNameFilter(texts[chosen]);
    dialog.setDefaultSuffix(suffixFor(chosen));
    // A name typed without extension gets the one of the chosen file type.
    QObject::connect(&dialog, &QFileDialog::filterSelected, &dialog, [&](const QString& text) {
      dialog.setDefaultSuffix(suffixFor(static_cast<int>(texts.indexOf(text))));
    });
    if (!d.FileName.isEmpty()) dialog.selectFile(last.fileName());

    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return false;
    d.FileName = dialog.selectedFiles().first();
    // Back to counting from 1; a filter not found gives -1 + 1 = 0, which the next line raises to
    // 1.
    d.FilterIndex = static_cast<int>(texts.indexOf(dialog.selectedNameFilter())) + 1;
    if (d.FilterIndex < 1) d.FilterIndex = 1;
    return true;
  }

  void ShowFileError(QWidget* parent) override {
    QMessageBox::warning(parent, "File Error", "Can't perform Sysex File Read...", QMessageBox::Ok | QMessageBox::Cancel);
  }

  TForm1::UnsavedAnswer AskAboutUnsavedEdits(QWidget* parent, const QString& question) override {
    QMessageBox box(QMessageBox::Warning, "Unsaved Changes", "The bank has changes that are not stored yet.",
                    QMessageBox::NoButton, parent);
    box.setObjectName("UnsavedEditsBox");
    box.setInformativeText(question);
    QPushButton* store = box.addButton("Store ...", QMessageBox::AcceptRole);
    QPushButton* discard = box.addButton("Discard", QMessageBox::DestructiveRole);
    QPushButton* cancel = box.addButton("Cancel", QMessageBox::RejectRole);
    store->setObjectName("StoreButton");
    discard->setObjectName("DiscardButton");
    cancel->setObjectName("CancelButton");
    box.setDefaultButton(store);
    // Escape and the box's close button count as Cancel, never as Discard.
    box.setEscapeButton(cancel);
    box.exec();
    if (box.clickedButton() == store) return TForm1::UnsavedAnswer::Store;
    if (box.clickedButton() == discard) return TForm1::UnsavedAnswer::Discard;
    return TForm1::UnsavedAnswer::Cancel;
  }
};

}  // namespace

std::shared_ptr<Prompts> MakeDialogPrompts() { return std::make_shared<DialogPrompts>(); }

void TForm1::UsePrompts(std::shared_ptr<Prompts> prompts) { prompts_ = std::move(prompts); }

Prompts& TForm1::UserPrompts() {
  // Made on demand, so a null given to UsePrompts brings the dialogs back.
  if (!prompts_) prompts_ = MakeDialogPrompts();
  return *prompts_;
}

bool TForm1::RunFileDialog(FileDialogState& dialog) { return UserPrompts().ChooseFile(this, dialog); }

void TForm1::ShowFileErrorBox() { UserPrompts().ShowFileError(this); }

TForm1::UnsavedAnswer TForm1::AskAboutUnsavedEdits(const QString& question) {
  return UserPrompts().AskAboutUnsavedEdits(this, question);
}
