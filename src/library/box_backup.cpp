/*
 * Runs a backup as a state machine that advances when the caller polls. Next starts an attempt at
 * a bank, Requesting passes on the job's messages until a dump, a refusal or a timeout settles it,
 * and Writing waits for the last files. Dumps and replies that arrive between polls leave their
 * verdict in outcome_, and the following Poll acts on it. Decoded dumps go to writer tasks, whose
 * results are collected in the order they were started. The index moves on only when a bank is
 * handed to a writer or given up.
 */
#include "box_backup.h"

#include "backup_file.h"
#include "backup_names.h"
#include "bank/device_type.h"
#include "bank/dump_codec.h"
#include "bank/format.h"
#include "bank/sysex_protocol.h"
#include "transfer/requests.h"

namespace library {

BoxBackup::BoxBackup(std::string folder, std::vector<int> banks, std::chrono::milliseconds dumpTimeout)
    : folder_(std::move(folder)), banks_(std::move(banks)), dumpTimeout_(dumpTimeout) {
  progress_.count = static_cast<int>(banks_.size());
}

BoxBackup::~BoxBackup() {
  for (auto& w : writing_) w.wait();
}

// Loops through the states until there is something to wait for, so one call can end an attempt
// and begin the next. Files finished since the last call are collected first, which puts their
// lines ahead of new ones.
BoxRunOutput BoxBackup::Poll(transfer::TimePoint now, const transfer::JobControls& controls) {
  BoxRunOutput out;
  CollectWritten(false, out);
  while (true) {
    switch (state_) {
      case State::Finished:
        return out;
      case State::Writing:
        if (!writing_.empty()) {
          // A finished writer does not signal this object, so the caller is asked to look again
          // shortly.
          out.next = now + std::chrono::milliseconds(5);
          return out;
        }
        Finish(out);
        return out;
      case State::Next:
        // An empty bank list ends here at once, as 0 >= 0. A cancel takes effect here too, between
        // banks, so the attempt under way runs to its end.
        if (index_ >= banks_.size() || cancelled_ || stopped_) {
          state_ = State::Writing;
          break;
        }
        BeginAttempt(out);
        break;
      case State::Requesting: {
        // Tested before the job is polled, so that an attempt already lost is cancelled instead of
        // carried on.
        if (outcome_ == Outcome::Refused) {  // the box refused the bank change
          job_.Cancel();
          EndAttempt(outcome_, outcomeWhy_, out);
          break;
        }
        const transfer::JobOutput j = job_.Poll(now, controls);
        for (const transfer::Outgoing& m : j.messages) {
          // From the moment the request is handed out, DumpComplete accepts a dump, and Noted
          // looks at the command an error names.
          if (m.bytes.size() == 7 && (m.bytes[sysex::kCommandIndex] & 0x0F) == sysex::kDumpRequest) requestSent_ = true;
          out.messages.push_back(m);
        }
        if (job_.Busy()) {
          out.next = j.next;
          return out;
        }
        // The job is idle: either DumpComplete left a verdict, or the wait ran out without one.
        if (outcome_ != Outcome::None) {
          EndAttempt(outcome_, outcomeWhy_, out);
        } else {  // the job's wait for the dump is over and nothing came
          EndAttempt(Outcome::Rejected,
                     bank::Format("no dump within %d seconds", static_cast<int>(dumpTimeout_.count() / 1000)), out);
        }
        break;
      }
    }
  }
}

// Also runs for the second try at the same bank, so everything left by the first try is reset
// here, while attempts_ counts on.
void BoxBackup::BeginAttempt(BoxRunOutput& out) {
  const int bank = banks_[index_];
  ++attempts_;
  outcome_ = Outcome::None;
  decoderLines_.clear();
  requestSent_ = false;
  job_.ChangeBank(bank::kDeviceTypeKnobrig64E, transfer::BankByte(bank));
  job_.RequestDump(dumpTimeout_);
  state_ = State::Requesting;
  out.clearCollection = true;
  // A second try leaves bank and position as they were, so it reports no change.
  if (progress_.bank != bank) {
    progress_.position = static_cast<int>(index_) + 1;
    progress_.bank = bank;
    out.progressChanged = true;
  }
}

void BoxBackup::DumpBlockArrived(transfer::TimePoint now) {
  if (state_ == State::Requesting && requestSent_) job_.DumpBlockArrived(now);
}

void BoxBackup::DumpComplete(const uint8_t* collection, size_t size) {
  // Only once the request has left: what comes before answers an earlier one.
  if (state_ != State::Requesting || !requestSent_ || outcome_ != Outcome::None) return;
  // The job is told before decoding, so its wait ends for a bad dump as well; the verdict travels
  // separately in outcome_.
  job_.DumpArrived();
  bank::BankImage image;
  const bank::DecodeResult r = bank::DecodeDump(collection, size, image);
  if (!r.accepted) {
    outcome_ = Outcome::Rejected;
    outcomeWhy_ = "the dump was rejected";
    decoderLines_ = r.log;
    return;
  }
  outcome_ = Outcome::Decoded;
  // The bytes are kept as received and go into the file that way. The decoded image serves only to
  // check them and to give the bank name.
  dump_.assign(collection, collection + size);
  dumpName_ = image.bankName();
  progress_.name = dumpName_;
}

void BoxBackup::Noted(const transfer::BoxReply& reply) {
  if (state_ != State::Requesting) return;
  // The addressed box's error reply refuses what went last, whatever it names after the command
  // byte; the job ends its wait for the dump on it.
  if (!job_.Noted(reply)) return;
  if (reply.kind != transfer::BoxReply::Kind::Error || outcome_ != Outcome::None) return;
  outcome_ = Outcome::Refused;
  // Before the request has left, an error can only concern the bank change. Afterwards it does so
  // only if it names that command.
  const bool bankChange = requestSent_ ? reply.command == sysex::kBankChange : true;
  outcomeWhy_ = bankChange ? "the box refused the bank change" : "the box refused the dump request";
}

BoxRunOutput BoxBackup::Stop(const std::string& why) {
  BoxRunOutput out;
  // A second call returns nothing, so the reason and the summary appear once.
  if (state_ == State::Finished || stopped_) return out;
  job_.Cancel();
  out.lines.push_back(why);
  stopped_ = true;
  // The files under way are still written, then the summary follows.
  state_ = State::Writing;
  CollectWritten(false, out);
  if (writing_.empty()) Finish(out);
  else out.next = transfer::TimePoint{};
  return out;
}

void BoxBackup::EndAttempt(Outcome outcome, const std::string& why, BoxRunOutput& out) {
  const int bank = banks_[index_];
  // Both callers may pass outcome_ itself; the parameter is a copy, so this reset does not change
  // the test below.
  outcome_ = Outcome::None;
  if (outcome == Outcome::Decoded) {
    Save(out);
    out.progressChanged = true;
  } else {
    out.lines.insert(out.lines.end(), decoderLines_.begin(), decoderLines_.end());
    // With two attempts allowed, the first failure (1 < 2) goes back to Next with the same index,
    // and the second skips the bank. After a cancel the first failure is final.
    if (attempts_ < kBackupAttempts && !cancelled_) {
      out.lines.push_back(bank::Format("Backup: bank %02d: %s; asking once more", bank, why.c_str()));
      state_ = State::Next;
      return;
    }
    out.lines.push_back(bank::Format("Backup: bank %02d skipped: %s", bank, why.c_str()));
    results_.push_back({bank, false, {}, {}, why});
  }
  ++index_;
  attempts_ = 0;
  state_ = State::Next;
  out.progressChanged = true;
}

void BoxBackup::Save(BoxRunOutput&) {
  // The async policy is needed: a deferred task would never report ready in CollectWritten, and
  // the run would not end.
  writing_.push_back(std::async(std::launch::async, &BoxBackup::Write, folder_, banks_[index_], dumpName_, std::move(dump_)));
  dump_.clear();
}

// Runs on another thread. It is static and takes its arguments by value, so it shares no members
// with the polling thread and needs no lock here.
BoxBackup::Written BoxBackup::Write(std::string folder, int bank, std::string bankName, std::vector<uint8_t> dump) {
  BackupFileOutcome o = WriteBackupFile(folder, bank, bankName, dump);
  Written w;
  w.lines = std::move(o.lines);
  w.result = {bank, o.saved, o.fileName, bankName, o.problem};
  return w;
}

// Stops at the first file not yet done, even if later ones are, which keeps the log in bank order.
// A skipped bank enters results_ directly and can therefore stand before an earlier bank still
// being written.
void BoxBackup::CollectWritten(bool wait, BoxRunOutput& out) {
  while (!writing_.empty()) {
    if (!wait && writing_.front().wait_for(std::chrono::seconds(0)) != std::future_status::ready) return;
    Written w = writing_.front().get();
    writing_.pop_front();
    out.lines.insert(out.lines.end(), w.lines.begin(), w.lines.end());
    results_.push_back(std::move(w.result));
  }
}

int BoxBackup::SavedCount() const {
  int n = 0;
  for (const BackupResult& r : results_) n += r.saved ? 1 : 0;
  return n;
}

std::vector<int> BoxBackup::FailedBanks() const {
  std::vector<int> failed;
  for (const BackupResult& r : results_)
    if (!r.saved) failed.push_back(r.bank);
  return failed;
}

void BoxBackup::Finish(BoxRunOutput& out) {
  state_ = State::Finished;
  out.finished = true;
  out.progressChanged = true;
  const std::vector<int> failed = FailedBanks();
  // With banks 4, 5 and 6 and index_ at 1, bank 4 is dealt with and 5 and 6 are listed. The bank
  // under way at a stop is among them, because its index has not moved on.
  std::vector<int> notFetched(banks_.begin() + static_cast<std::ptrdiff_t>(std::min(index_, banks_.size())), banks_.end());
  // A cancel that comes when the last bank is already through reads as finished, since nothing was
  // left out.
  std::string line = stopped_ ? bank::Format("Backup stopped after %d of %d banks: ", static_cast<int>(index_),
                                             static_cast<int>(banks_.size()))
                     : cancelled_ && index_ < banks_.size()
                         ? bank::Format("Backup cancelled after %d of %d banks: ", static_cast<int>(index_),
                                        static_cast<int>(banks_.size()))
                         : std::string("Backup finished: ");
  line += bank::Format("%d %s saved in '%s'", SavedCount(), SavedCount() == 1 ? "bank" : "banks", folder_.c_str());
  if (!failed.empty()) line += "; failed: " + std::string(failed.size() == 1 ? "bank " : "banks ") + BankListText(failed);
  if (stopped_ && !notFetched.empty())
    line += "; not fetched: " + std::string(notFetched.size() == 1 ? "bank " : "banks ") + BankListText(notFetched);
  out.lines.push_back(line);
}

}  // namespace library
