#include <QAction>
#include <QLabel>
#include <QTimer>

#include "module_state.h"
#include "platform/midi_ports.h"
#include "platform/spin_edit.h"
#include "transfer/requests.h"
#include "transfer_job.h"

void TForm1::SendSysexToKnobrigExecute() {
  if (TransferInProgress()) return;
  if (RecordToDump(BankImage, SendBuffer) != 0 || SendBuffer.blockCount <= 0) return;
  BankSendStarted();
  // The blocks come from this copy, whatever replaces the SendBuffer before the last has left.
  Transfer->upload.Start(SendBuffer);
  Transfer->step = TransferJob::Step::UploadWait;
  UpdateButtonStatus();
  SendBankChangeRequest(SendBuffer.data[4], DeviceID->value() & 7, transfer::BankByte(PatternNumber->value()));
}

void TForm1::StartUploadBlocks() {
  Transfer->step = TransferJob::Step::Uploading;
  const int delay = SysexSendSpeed->value();
  SysexHeadTimer->setInterval(delay == 0 ? 1 : delay);
  SysexHeadTimer->start();
  UpdateButtonStatus();
}

void TForm1::SysexHeadTimerTimer() {
  const transfer::UploadTick t = Transfer->upload.Tick(DeviceID->value(), SendBuffer);
  if (t.message) {
    MidiOut1->SysEx(t.message, t.length);
    WriteMsg(t.log);
  }
  if (t.countersChanged) {
    BytesToSend->setText(QString::number(t.bytesToSend));
    BlocksToSend->setText(QString::number(t.blocksToSend));
  }
  if (t.finished) {
    SysexHeadTimer->stop();
    if (Transfer->step == TransferJob::Step::Uploading) Transfer->step = TransferJob::Step::Idle;
    BankSendFinished();
  }
  UpdateButtonStatus();
}

int TForm1::FindBlockEnd(bank::SysexBuffer& buffer, int start) { return transfer::FindBlockEnd(buffer, start); }
