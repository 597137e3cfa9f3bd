#pragma once
#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "bank/bank_image.h"
#include "bank/sysex_buffer.h"
#include "bank/sysex_protocol.h"
#include "box_run.h"
#include "transfer/job.h"
#include "transfer/receiver.h"

namespace library {

struct RestoreItem {
  int bank = 0;          // from the file name
  std::string path;
  std::string fileName;
  std::string bankName;
  bank::BankImage image{};
};

// What a restore will write where, and the files it leaves out with the reason.
struct RestorePlan {
  std::vector<RestoreItem> items;  // by bank number
  std::vector<std::string> skipped;  // "'notes.syx': no bank number in its name"
};

// Reads the "NN ...syx" files of a folder, or the files named, and checks that each holds a bank.
// Two files for one bank leave that bank out: which one was meant is not for the program to guess.
RestorePlan PlanRestore(const std::vector<std::string>& sources);

// One line per bank and per file left out, for the confirmation.
std::vector<std::string> PlanLines(const RestorePlan& plan);

// How the box answered one bank: its replies to the blocks, counted as the upload's summary line
// counts them, and whether it refused the bank change before them. A bank is acknowledged only
// when every one of its blocks is.
struct RestoreResult {
  int bank = 0;
  int blocks = 0;     // the blocks of the bank that left
  int acknowledges = 0;
  int errors = 0;
  bool bankChangeRefused = false;
  bool acknowledged() const {
    return blocks == sysex::kDumpBlocks && acknowledges >= blocks && errors == 0 && !bankChangeRefused;
  }
};

// Uploads each bank of a plan to its bank number as "Send Sysex" does (the bank change with its
// one second, the blocks at the delay the user set, the wait for their replies), counting the
// box's replies per bank.
class BoxRestore {
 public:
  explicit BoxRestore(RestorePlan plan);
  ~BoxRestore();

  BoxRunOutput Poll(transfer::TimePoint now, const transfer::JobControls& controls);
  void Noted(const transfer::BoxReply& reply);

  // A port to the box has gone (the box unplugged, the MIDI system stopped): the run ends now,
  // with `why` and its summary of what was done and what was not.
  BoxRunOutput Stop(const std::string& why);

  void Cancel() { cancelled_ = true; }
  bool CancelRequested() const { return cancelled_; }
  bool Running() const { return state_ != State::Finished; }

  const BoxRunProgress& Progress() const { return progress_; }
  const std::vector<RestoreResult>& Results() const { return results_; }
  std::vector<int> AcknowledgedBanks() const;
  bool AllAcknowledged() const;

 private:
  enum class State { Next, Sending, Finished };
  void EndBank(BoxRunOutput& out);  // the job for the bank is over: its line and result
  void Finish(BoxRunOutput& out);

  RestorePlan plan_;
  std::unique_ptr<bank::SysexBuffer> dump_;
  transfer::Job job_;
  State state_ = State::Next;
  size_t index_ = 0;
  bool cancelled_ = false;
  bool stopped_ = false;  // a port went
  RestoreResult current_;
  BoxRunProgress progress_;
  std::vector<RestoreResult> results_;
};

}  // namespace library
