#pragma once
#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "transfer/clock.h"
#include "transfer/job.h"

namespace library {

// What to do after a poll of a whole-box backup or restore, in this order: empty the receiver's
// collection if asked, send each message and log its line, log the run's own lines, show the
// progress.
struct BoxRunOutput {
  bool clearCollection = false;  // a dump request follows: its dump is numbered from #1
  std::vector<transfer::Outgoing> messages;
  std::vector<std::string> lines;
  bool progressChanged = false;
  bool finished = false;                    // the summary is among the lines
  std::optional<transfer::TimePoint> next;  // poll again then; empty when only the box can move it on
};

// Where a run stands, for a progress bar: bank `position` of `count`.
struct BoxRunProgress {
  int position = 0;  // 1-based; 0 before the first bank
  int count = 0;
  int bank = 0;      // the box's bank number 1..64 of that position
  std::string name;  // the name just received (backup) or being sent (restore)
};

// "1-4, 6, 9-64": ascending bank numbers, runs joined.
std::string BankListText(std::vector<int> banks);

// Every bank of the box, 1..64.
std::vector<int> AllBanks();

}  // namespace library
