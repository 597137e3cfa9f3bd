#include "transfer_job.h"

#include <QLabel>
#include <QTimer>

#include "platform/midi_ports.h"
#include "platform/spin_edit.h"
#include "edit_history.h"
#include "upload_progress.h"

namespace {

// A timer set to the deadline never fires before it.
int MillisecondsUntil(transfer::TimePoint due, transfer::TimePoint now) {
  if (due <= now) return 0;
  const auto left = std::chrono::ceil<std::chrono::milliseconds>(due - now);
  return static_cast<int>(left.count());
}

}  // namespace

void TForm1::TransferJob::Run(TForm1& form) {
  const transfer::TimePoint now = clock->Now();
  const transfer::JobOutput out = job.Poll(now, {form.DeviceID->value(), form.SysexSendSpeed->value()});
  for (const transfer::Outgoing& m : out.messages) {
    if (!m.bytes.empty()) form.MidiOut1->SysEx(m.bytes.data(), static_cast<int>(m.bytes.size()));
    form.WriteMsg(m.log);
  }
  if (out.countersChanged) {
    form.BytesToSend->setText(QString::number(out.bytesToSend));
    form.BlocksToSend->setText(QString::number(out.blocksToSend));
  }

  QTimer* running = nullptr;
  if (job.CurrentPhase() == transfer::Job::Phase::Waiting) running = form.WaitTimer;
  if (job.CurrentPhase() == transfer::Job::Phase::Sending) running = form.SysexHeadTimer;
  for (QTimer* t : {form.WaitTimer, form.SysexHeadTimer})
    if (t != running) t->stop();
  if (running && out.next) running->start(MillisecondsUntil(*out.next, now));

  if (out.uploadFinished) form.History->SendFinished();
  if (out.stepped) {
    form.UploadProgress->Follow(job);
    form.UpdateButtonStatus();
  }
}
