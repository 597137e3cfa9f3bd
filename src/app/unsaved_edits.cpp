#include "Unit1.h"
#include "edit_history.h"

void TForm1::ShowTitle(const QString& text) {
  // "[*]" is where the mark goes; one that is part of a file name is written twice to stay text.
  setWindowTitle(QString(text).replace("[*]", "[*][*]") + "[*]");
}

bool TForm1::ConfirmUnsavedEdits(const QString& question) {
  if (!History->Modified()) return true;
  switch (AskAboutUnsavedEdits(question)) {
    case UnsavedAnswer::Discard:
      return true;
    case UnsavedAnswer::Store:
      // Only a bank that reached a SysEx file counts; a cancelled dialog or failed write keeps it.
      StoreSysexClick();
      return !History->Modified();
    case UnsavedAnswer::Cancel:
      break;
  }
  return false;
}
