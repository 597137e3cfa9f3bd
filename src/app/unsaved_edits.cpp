#include <QMessageBox>
#include <QPushButton>

#include "Unit1.h"
#include "edit_history.h"

void TForm1::ShowTitle(const QString& text) {
  // "[*]" is where the mark goes; one that is part of a file name is written twice to stay text.
  setWindowTitle(QString(text).replace("[*]", "[*][*]") + "[*]");
}

TForm1::UnsavedAnswer TForm1::AskAboutUnsavedEdits(const QString& question) {
  if (UnsavedEditsHook) return UnsavedEditsHook(question);
  QMessageBox box(QMessageBox::Warning, "Unsaved Changes", "The bank has changes that are not stored yet.",
                  QMessageBox::NoButton, this);
  box.setObjectName("UnsavedEditsBox");
  box.setInformativeText(question);
  QPushButton* store = box.addButton("Store ...", QMessageBox::AcceptRole);
  QPushButton* discard = box.addButton("Discard", QMessageBox::DestructiveRole);
  QPushButton* cancel = box.addButton("Cancel", QMessageBox::RejectRole);
  store->setObjectName("StoreButton");
  discard->setObjectName("DiscardButton");
  cancel->setObjectName("CancelButton");
  box.setDefaultButton(store);
  box.setEscapeButton(cancel);
  box.exec();
  if (box.clickedButton() == store) return UnsavedAnswer::Store;
  if (box.clickedButton() == discard) return UnsavedAnswer::Discard;
  return UnsavedAnswer::Cancel;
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
