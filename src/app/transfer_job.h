#pragma once
#include <QElapsedTimer>

#include "Unit1.h"
#include "transfer/sender.h"

// Where a transfer stands. Both waits are steps of this small machine driven by WaitTimer and
// SysexHeadTimer; no handler waits in a loop of its own.
struct TForm1::TransferJob {
  enum class Step {
    Idle,
    UploadWait,   // bank change request sent, the first block waits for the box
    Uploading,    // one block per SysexHeadTimer tick
    RequestWait,  // bank change request sent, the dump request waits for the box
  };
  Step step = Step::Idle;
  transfer::Upload upload;
  QElapsedTimer waitClock;  // runs from the bank change request on
  int waitMs = 0;
};
