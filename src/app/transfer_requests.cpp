#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QTimer>

#include "module_state.h"
#include "platform/click_filter.h"
#include "platform/midi_ports.h"
#include "platform/spin_edit.h"
#include "transfer/receiver.h"
#include "transfer/requests.h"
#include "transfer_job.h"
#include "transfer_cancel.h"
#include "upload_progress.h"
#include "whole_box.h"

// Handlers of the transfer page, the two timers and the input port.
void TForm1::ConnectTransferHandlers() {
  Transfer = std::make_shared<TransferJob>();
  // Nothing of an earlier window's transfer or receive carries over.
  transfer::ResetReceiverState(ReceiverBuffer);
  ReceiverBuffer.byteCount = ReceiverBuffer.blockCount = 0;
  MessageBuffer.byteCount = 0;
  SendBuffer.blocksToSend = SendBuffer.sendOffset = 0;
  WaitTimer->setTimerType(Qt::PreciseTimer);
  SysexHeadTimer->setTimerType(Qt::PreciseTimer);
  connect(WaitTimer, &QTimer::timeout, this, [this] { WaitTimerTimer(); });
  connect(SysexHeadTimer, &QTimer::timeout, this, [this] { SysexHeadTimerTimer(); });
  connect(SlowSendToKnobrig, &QPushButton::clicked, this, [this] { SendSysexToKnobrig->trigger(); });
  connect(RequestSysexDump, &QPushButton::clicked, this, [this] { RequestSysexDumpClick(); });
  connect(MIDIInComboBox, &QComboBox::activated, this, [this] { MIDIOutComboBoxChange(); });
  connect(MIDIOutComboBox, &QComboBox::activated, this, [this] { MIDIOutComboBoxChange(); });
  OnClick(BytesReceived, [this] { BytesReceivedClick(); });
  OnClick(BlocksReceived, [this] { BlocksReceivedClick(); });
  OnClick(Label24, [this] { Label24Click(); });
  OnClick(Label17, [this] { Label17Click(); });
}

// A whole-box backup or restore is a transfer too: the page's own cannot start during one.
bool TForm1::TransferInProgress() const { return (Transfer && Transfer->job.Busy()) || (WholeBox && WholeBox->Running()); }

bool TForm1::UploadInProgress() const { return Transfer && Transfer->job.Uploading(); }

transfer::JobControls TForm1::TransferControls() const {
  return {DeviceID->value(), SysexSendSpeed->value(), MidiOut1->HandOverDelay()};
}

void TForm1::SetTransferClock(std::shared_ptr<const transfer::Clock> clock) { Transfer->clock = std::move(clock); }

void TForm1::RequestSysexDumpClick() {
  if (TransferInProgress()) return;
  ResetReceiverBuffer();
  Transfer->job.StartDumpRequest(transfer::BankByte(PatternNumber->value()));
  Transfer->Run(*this);
}

// Both timers only wake the job; it knows which step is due.
void TForm1::WaitTimerTimer() { Transfer->Run(*this); }

void TForm1::CancelTransfer() {
  WaitTimer->stop();
  SysexHeadTimer->stop();
  if (!Transfer) return;
  Transfer->job.Cancel();
  UploadProgress->Follow(Transfer->job);
  CancelButton->Follow(Transfer->job);
}
