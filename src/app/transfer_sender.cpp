#include <QAction>
#include <QLabel>
#include <QTimer>

#include "edit_history.h"
#include "module_state.h"
#include "platform/spin_edit.h"
#include "transfer/requests.h"
#include "transfer_job.h"

void TForm1::SendSysexToKnobrigExecute() {
  if (TransferInProgress()) return;
  if (RecordToDump(BankImage, SendBuffer) != 0 || SendBuffer.blockCount <= 0) return;
  History->SendStarted(BankImage);
  // The blocks come from a copy taken now, whatever replaces the SendBuffer before the last has left.
  Transfer->job.StartUpload(SendBuffer, transfer::BankByte(PatternNumber->value()));
  Transfer->Run(*this);
}

void TForm1::SysexHeadTimerTimer() { Transfer->Run(*this); }

int TForm1::FindBlockEnd(bank::SysexBuffer& buffer, int start) { return transfer::FindBlockEnd(buffer, start); }
