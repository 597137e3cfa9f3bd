#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QTimer>

#include "bank/device_type.h"
#include "module_state.h"
#include "platform/click_filter.h"
#include "platform/midi_ports.h"
#include "platform/spin_edit.h"
#include "transfer/receiver.h"
#include "transfer/requests.h"
#include "transfer_job.h"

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
  connect(MidiIn1, &TMidiIn::OnSysEx, this, &TForm1::MidiIn1SysEx);
}

bool TForm1::TransferInProgress() const { return Transfer && Transfer->step != TransferJob::Step::Idle; }

bool TForm1::UploadInProgress() const {
  return Transfer && (Transfer->step == TransferJob::Step::UploadWait || Transfer->step == TransferJob::Step::Uploading);
}

void TForm1::SendBankChangeRequest(int deviceType, int deviceId, int bank) {
  const auto request = transfer::BankChangeRequest(deviceType, deviceId, bank);
  const std::string text = transfer::BankChangeLogText(deviceType, deviceId, bank);
  MidiOut1->SysEx(request.data(), static_cast<int>(request.size()));
  WriteMsg(text);
  Transfer->waitClock.start();
  WaitMilliseconds(transfer::kBankChangeWaitMs);
}

void TForm1::RequestSysexDumpClick() {
  if (TransferInProgress()) return;
  ResetReceiverBuffer();
  Transfer->step = TransferJob::Step::RequestWait;
  UpdateButtonStatus();
  SendBankChangeRequest(bank::kDeviceTypeKnobrig64E, DeviceID->value() & 7,
                        transfer::BankByte(PatternNumber->value()));
}

// The wait runs on WaitTimer; the step that follows it is taken in WaitTimerTimer.
void TForm1::WaitMilliseconds(int milliseconds) {
  Transfer->waitMs = milliseconds;
  WaitTimer->setInterval(milliseconds);
  WaitTimer->start();
}

void TForm1::WaitTimerTimer() {
  // Never early: a timer may fire a little before its time, the box must not see the next
  // request before it has switched banks.
  const qint64 left = Transfer->waitMs - Transfer->waitClock.elapsed();
  if (left > 0) {
    WaitTimer->start(static_cast<int>(left));
    return;
  }
  WaitTimer->stop();
  switch (Transfer->step) {
    case TransferJob::Step::UploadWait:
      StartUploadBlocks();
      break;
    case TransferJob::Step::RequestWait: {
      const int id = DeviceID->value() & 7;
      const auto request = transfer::DumpRequest(id);
      MidiOut1->SysEx(request.data(), static_cast<int>(request.size()));
      WriteMsg(transfer::DumpRequestLogText(id));
      Transfer->step = TransferJob::Step::Idle;
      UpdateButtonStatus();
      break;
    }
    case TransferJob::Step::Idle:
    case TransferJob::Step::Uploading:
      break;
  }
}

void TForm1::CancelTransfer() {
  WaitTimer->stop();
  SysexHeadTimer->stop();
  if (!Transfer) return;
  Transfer->upload.Cancel();
  Transfer->step = TransferJob::Step::Idle;
}
