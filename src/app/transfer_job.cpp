/*
 * Carries out on the window what the transfer job decides. Run() polls the job once, sends and
 * logs its messages, shows the counters and sets a timer for the next deadline; that timer's
 * timeout calls Run() again. A cancel or a lost port ends this cycle by stopping both timers.
 */
#include "transfer_job.h"

#include <QLabel>
#include <QTimer>

#include "platform/midi_ports.h"
#include "platform/spin_edit.h"
#include "edit_history.h"
#include "module_state.h"
#include "transfer_cancel.h"
#include "upload_progress.h"

namespace {

// A timer set to the deadline never fires before it.
int MillisecondsUntil(transfer::TimePoint due, transfer::TimePoint now) {
  if (due <= now) return 0;
  // Rounds up: 2.3 ms left gives 3, while 2 would wake the job before its step is due.
  const auto left = std::chrono::ceil<std::chrono::milliseconds>(due - now);
  return static_cast<int>(left.count());
}

}  // namespace

void TForm1::TransferJob::Run(TForm1& form) {
  const transfer::TimePoint now = clock->Now();
  const transfer::JobOutput out = job.Poll(now, form.TransferControls());
  for (const transfer::Outgoing& m : out.messages) {
    // A message without bytes is only logged.
    if (!m.bytes.empty() && !form.MidiOut1->SysEx(m.bytes.data(), static_cast<int>(m.bytes.size())) &&
        form.MidiOut1->Lost()) {
      // Nothing more goes out through a port that has gone; it shows as not ready.
      form.WriteMsg(job.PortGone(form.MidiOut1->LostDeviceName().toStdString()));
      form.WaitTimer->stop();
      form.SysexHeadTimer->stop();
      ShowSendTotals(form);
      Show(form);
      // Leaving here also skips SendFinished(), so a broken upload is not reported to the history
      // as finished.
      return;
    }
    form.WriteMsg(m.log);
  }
  if (out.countersChanged) {
    form.BytesToSend->setText(QString::number(out.bytesToSend));
    form.BlocksToSend->setText(QString::number(out.blocksToSend));
  }

  // The phase picks the one timer that may run. The other is stopped first, so that a deadline
  // left from the previous phase cannot wake the job; in any other phase both stop.
  QTimer* running = nullptr;
  if (job.CurrentPhase() == transfer::Job::Phase::Waiting) running = form.WaitTimer;
  if (job.CurrentPhase() == transfer::Job::Phase::Sending) running = form.SysexHeadTimer;
  for (QTimer* t : {form.WaitTimer, form.SysexHeadTimer})
    if (t != running) t->stop();
  if (running && out.next) running->start(MillisecondsUntil(*out.next, now));

  if (out.uploadFinished) form.History->SendFinished();
  if (out.stepped) Show(form);
}

void TForm1::TransferJob::Cancel(TForm1& form) {
  const std::string line = job.Cancel();
  form.WaitTimer->stop();
  form.SysexHeadTimer->stop();
  // The job returns an empty line when it has nothing to report.
  if (!line.empty()) form.WriteMsg(line);
  ShowSendTotals(form);
  Show(form);
}

// An upload that ends early shows the totals again, as one that ran to its last block does.
void TForm1::TransferJob::ShowSendTotals(TForm1& form) {
  form.BytesToSend->setText(QString::number(SendBuffer.byteCount));
  form.BlocksToSend->setText(QString::number(SendBuffer.blockCount));
}

void TForm1::TransferJob::Show(TForm1& form) {
  form.UploadProgress->Follow(job);
  form.CancelButton->Follow(job);
  form.UpdateButtonStatus();
}
