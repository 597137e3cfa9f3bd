#pragma once
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <future>
#include <string>
#include <vector>

#include "box_run.h"
#include "transfer/job.h"
#include "transfer/receiver.h"

namespace library {

// A fetch of a bank fails this often before the backup skips it.
constexpr int kBackupAttempts = 2;

struct BackupResult {
  int bank = 0;
  bool saved = false;
  std::string fileName;  // as written, when saved
  std::string bankName;
  std::string problem;   // why it was skipped
};

// Fetches banks from the box one after the other into a folder: for each, the bank change with
// its one second, the dump request, the wait for the dump, then "NN - <bank name>.syx" written
// whole or not at all. A bank whose dump fails or does not come (the job's wait for it, with
// its timeout) is asked for once more, then
// skipped. Nothing of the editor is touched: the dumps are decoded here, not taken over. The
// caller carries messages to the box and what its receiver finds back, and polls at `next`.
// Files are written on a thread of their own (a synced write can take the disk's time), while the
// next bank is asked for; the run ends once every file is written.
class BoxBackup {
 public:
  BoxBackup(std::string folder, std::vector<int> banks = AllBanks(),
            std::chrono::milliseconds dumpTimeout = transfer::kDumpTimeout);
  ~BoxBackup();  // waits for the files under way

  BoxRunOutput Poll(transfer::TimePoint now, const transfer::JobControls& controls);

  // From the receiver: a dump block was kept; the last block of a dump was handled, with the
  // collection as it then stands; an acknowledge or error reply. Poll after each.
  void DumpBlockArrived(transfer::TimePoint now);
  void DumpComplete(const uint8_t* collection, size_t size);
  void Noted(const transfer::BoxReply& reply);

  // A port to the box has gone (the box unplugged, the MIDI system stopped): the run ends now,
  // with `why` and its summary of what was done and what was not, once the files under way are
  // written.
  BoxRunOutput Stop(const std::string& why);

  // Stops after the bank under way; the files written stay.
  void Cancel() { cancelled_ = true; }
  bool CancelRequested() const { return cancelled_; }
  bool Running() const { return state_ != State::Finished; }
  // A dump that arrives now is the backup's, not the editor's.
  bool WantsDumps() const { return Running(); }

  const BoxRunProgress& Progress() const { return progress_; }
  const std::vector<BackupResult>& Results() const { return results_; }
  int SavedCount() const;
  std::vector<int> FailedBanks() const;
  const std::string& Folder() const { return folder_; }

 private:
  enum class State { Next, Requesting, Writing, Finished };
  struct Written {
    BackupResult result;
    std::vector<std::string> lines;
  };
  static Written Write(std::string folder, int bank, std::string bankName, std::vector<uint8_t> dump);
  void CollectWritten(bool wait, BoxRunOutput& out);
  enum class Outcome { None, Decoded, Rejected, Refused };

  void BeginAttempt(BoxRunOutput& out);
  void EndAttempt(Outcome outcome, const std::string& why, BoxRunOutput& out);
  void Save(BoxRunOutput& out);
  void Finish(BoxRunOutput& out);

  std::string folder_;
  std::vector<int> banks_;
  std::chrono::milliseconds dumpTimeout_;
  transfer::Job job_;
  State state_ = State::Next;
  size_t index_ = 0;
  int attempts_ = 0;
  bool cancelled_ = false;
  bool stopped_ = false;      // a port went
  bool requestSent_ = false;  // the dump request of this attempt has left
  Outcome outcome_ = Outcome::None;
  std::string outcomeWhy_;
  std::vector<std::string> decoderLines_;
  std::vector<uint8_t> dump_;
  std::string dumpName_;
  std::deque<std::future<Written>> writing_;
  BoxRunProgress progress_;
  std::vector<BackupResult> results_;
};

}  // namespace library
