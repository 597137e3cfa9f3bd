#pragma once
#include <memory>

#include "Unit1.h"
#include "transfer/clock.h"
#include "transfer/job.h"

// The window's side of a transfer: the job, the clock it runs on, and what carries a poll's
// result onto the page. WaitTimer and SysexHeadTimer are set to the job's next deadline.
struct TForm1::TransferJob {
  transfer::Job job;
  std::shared_ptr<const transfer::Clock> clock = std::make_shared<transfer::SteadyClock>();

  // Takes the steps that are due: sends, logs, shows the counters and the status, sets the timers.
  void Run(TForm1& form);
  // Ends the transfer where it stands, with the job's line in the log.
  void Cancel(TForm1& form);
  // The page shows what the job does now: progress, "Cancel", the status line.
  void Show(TForm1& form);
  void ShowSendTotals(TForm1& form);
};
