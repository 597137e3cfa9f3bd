#include <QProgressBar>
#include <algorithm>

#include "edit_tracking.h"
#include "module_state.h"
#include "transfer_job.h"

void TForm1::BuildUploadProgress() {
  UploadProgress = new QProgressBar(FileSheet);
  UploadProgress->setObjectName("UploadProgress");
  UploadProgress->setProperty("Tag", 0);
  UploadProgress->setGeometry(418, 238, 144, 20);
  UploadProgress->setFormat("%v of %m blocks");
  UploadProgress->setAlignment(Qt::AlignCenter);
  UploadProgress->hide();
}

// Shown from the bank change request to the last block, so that the wait before the first block
// already says that something is happening.
void TForm1::UpdateUploadProgress() {
  UploadProgress->setRange(0, std::max(Transfer->upload.BlocksTotal(), 1));
  UploadProgress->setValue(Transfer->upload.BlocksSent());
  UploadProgress->setVisible(UploadInProgress());
}

// Edits made while the blocks go out are not in them: what counts as sent is the bank encoded.
void TForm1::BankSendStarted() {
  Edits->sending = BankImage;
  Edits->sendingValid = true;
}

void TForm1::BankSendFinished() {
  if (!Edits->sendingValid) return;
  Edits->sendingValid = false;
  MarkBankSaved(Edits->sending);
}
