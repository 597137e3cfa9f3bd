#include <QMessageBox>
#include <QPushButton>

#include "edit_tracking.h"
#include "module_state.h"

// The box-wide options reach the image only when a store or send rewrites them; compared as
// they will be written, a ticked option is an edit and a freshly loaded bank is none.
bool TForm1::BankModified() {
  CheckBankEdits();
  return Edits->tracker.modified(BankAsShown());
}

void TForm1::MarkBankSaved(const bank::BankImage& image) {
  Edits->tracker.saved(image);
  UpdateModifiedMark();
}

void TForm1::UpdateModifiedMark() {
  if (Edits && Edits->started) setWindowModified(Edits->tracker.modified(BankAsShown()));
}

void TForm1::ShowTitle(const QString& text) {
  // "[*]" is where the mark goes; one that is part of a file name is written twice to stay text.
  setWindowTitle(QString(text).replace("[*]", "[*][*]") + "[*]");
}

bool TForm1::ConfirmUnsavedEdits(const QString& question) {
  if (!BankModified()) return true;
  switch (AskAboutUnsavedEdits(question)) {
    case UnsavedAnswer::Discard:
      return true;
    case UnsavedAnswer::Store:
      // Only a bank that reached a SysEx file counts; a cancelled dialog or failed write keeps it.
      StoreSysexClick();
      return !BankModified();
    case UnsavedAnswer::Cancel:
      break;
  }
  return false;
}
