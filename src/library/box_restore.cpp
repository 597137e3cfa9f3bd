/*
 * Turns backup files into a plan and uploads that plan to the box bank by bank. PlanRestore sorts
 * the files into uploads and left-out ones; BoxRestore then encodes each image, gives the bank
 * change and the blocks to its job, and polls the job until the replies are in. Replies arrive
 * between polls through Noted, and EndBank turns the job's counts into a log line and a result.
 * Every bank dealt with adds exactly one result, in plan order, and the summary and
 * AllAcknowledged rely on that.
 */
#include "box_restore.h"

#include <algorithm>
#include <filesystem>
#include <map>
#include <system_error>

#include "backup_names.h"
#include "bank/device_type.h"
#include "bank/dump_codec.h"
#include "bank/format.h"
#include "bank/sysex_protocol.h"
#include "library_entry.h"
#include "transfer/requests.h"

namespace library {

namespace fs = std::filesystem;

// Gathers the files from all sources first and groups them by bank afterwards, so two files for
// one bank are noticed even when they come from different folders. The map also puts the plan in
// ascending bank order.
RestorePlan PlanRestore(const std::vector<std::string>& sources) {
  RestorePlan plan;
  std::vector<std::pair<std::string, std::string>> files;  // folder, name
  for (const std::string& source : sources) {
    std::error_code ec;
    if (fs::is_directory(source, ec)) {
      for (const LibraryEntry& e : ListLibraryFolder(source))
        if (e.bank) files.emplace_back(source, e.fileName);  // a folder's other .syx files are not backups
    } else {
      const fs::path p(source);
      // A bare name such as "05 - Pads.syx" has no parent path and is looked up in the current
      // directory.
      files.emplace_back(p.has_parent_path() ? p.parent_path().string() : std::string("."), p.filename().string());
    }
  }
  std::map<int, std::vector<RestoreItem>> byBank;
  for (const auto& [folder, name] : files) {
    const LibraryEntry e = ReadLibraryEntry(folder, name);
    // Files found in a folder were already filtered by number, so this mainly concerns files named
    // directly.
    if (!e.bank) {
      plan.skipped.push_back("'" + name + "': no bank number 01..64 at the start of its name");
    } else if (!e.valid) {
      plan.skipped.push_back("'" + name + "': " + e.problem);
    } else {
      byBank[e.bank].push_back({e.bank, (fs::path(folder) / name).string(), name, e.bankName, e.image});
    }
  }
  for (auto& [bankNumber, items] : byBank) {
    if (items.size() == 1) {
      plan.items.push_back(std::move(items.front()));
      continue;
    }
    // Each file of the group is listed, none is chosen. With "05 - A.syx" and "05 - B.syx" bank 5
    // drops out and both names appear. A file given by name and again through its folder counts as
    // two.
    for (const RestoreItem& i : items)
      plan.skipped.push_back(bank::Format("'%s': more than one file for bank %d", i.fileName.c_str(), bankNumber));
  }
  return plan;
}

std::vector<std::string> PlanLines(const RestorePlan& plan) {
  std::vector<std::string> lines;
  for (const RestoreItem& i : plan.items)
    lines.push_back(bank::Format("bank %02d <- \"%s\" from '%s'", i.bank, i.bankName.c_str(), i.fileName.c_str()));
  for (const std::string& s : plan.skipped) lines.push_back("left out: " + s);
  return lines;
}

// The dump buffer is allocated once here and filled anew for each bank.
BoxRestore::BoxRestore(RestorePlan plan) : plan_(std::move(plan)), dump_(std::make_unique<bank::SysexBuffer>()) {
  progress_.count = static_cast<int>(plan_.items.size());
}

BoxRestore::~BoxRestore() = default;

// One call passes over banks that cannot be encoded and starts the next one that can; it returns
// when the job has to wait, a bank has ended or the run is over.
BoxRunOutput BoxRestore::Poll(transfer::TimePoint now, const transfer::JobControls& controls) {
  BoxRunOutput out;
  while (true) {
    switch (state_) {
      case State::Finished:
        return out;
      case State::Next: {
        if (index_ >= plan_.items.size() || cancelled_) {
          Finish(out);
          return out;
        }
        const RestoreItem& item = plan_.items[index_];
        std::vector<std::string> log;
        if (bank::EncodeDump(item.image, *dump_, log) != 0) {
          out.lines.insert(out.lines.end(), log.begin(), log.end());
          // The empty result keeps results_ in step with index_. With no blocks sent it does not
          // count as acknowledged, so AllAcknowledged turns false.
          results_.push_back({item.bank, 0, 0});
          ++index_;
          break;
        }
        // Replaces the whole record, so a refused bank change noted for the previous bank does not
        // carry over.
        current_ = {item.bank, 0, 0};
        // The first argument is read from the dump just encoded, so the bank change and the blocks
        // that follow agree on it.
        job_.ChangeBank(dump_->data[4], transfer::BankByte(item.bank));
        job_.SendBlocks(*dump_);  // then the job waits for the replies to the blocks
        state_ = State::Sending;
        progress_.position = static_cast<int>(index_) + 1;
        progress_.bank = item.bank;
        progress_.name = item.bankName;
        out.progressChanged = true;
        break;
      }
      case State::Sending: {
        const transfer::JobOutput j = job_.Poll(now, controls);
        out.messages.insert(out.messages.end(), j.messages.begin(), j.messages.end());
        if (job_.Pending()) {
          out.next = j.next;
          return out;
        }
        EndBank(out);
        // The next bank begins with the next poll, so that its messages come after this line.
        out.next = now;
        return out;
      }
    }
  }
}

// Reached from Poll when the job is done and from Stop after it was cancelled, so fewer blocks
// than a full dump may have left.
void BoxRestore::EndBank(BoxRunOutput& out) {
  RestoreResult& r = current_;
  const transfer::UploadReplies& replies = job_.LastUploadReplies();
  r.blocks = job_.BlocksSent();
  r.acknowledges = replies.replies.acknowledges;
  r.errors = replies.replies.errors;
  std::string line = bank::Format("Restore: bank %02d sent; the box answered with %d %s and %d %s", r.bank,
                                  r.acknowledges, r.acknowledges == 1 ? "acknowledge" : "acknowledges", r.errors,
                                  r.errors == 1 ? "error" : "errors");
  if (r.blocks < sysex::kDumpBlocks) {
    // Replaces the line made above, which would call the bank sent.
    line = bank::Format("Restore: bank %02d stopped after %d of %d blocks; the box acknowledged %d", r.bank, r.blocks,
                        sysex::kDumpBlocks, r.acknowledges);
  } else if (!r.acknowledged() && !r.bankChangeRefused && r.errors == 0 && r.acknowledges > 0) {
    // Here all blocks have left and no error came, but some acknowledges are missing. With none at
    // all, the main line already says 0, so nothing is added.
    line += bank::Format("; only %d of %d blocks acknowledged", std::min(r.acknowledges, r.blocks), r.blocks);
  }
  if (r.bankChangeRefused) line += "; it answered the bank change with an error";
  line += transfer::OtherDevicesText(replies);
  out.lines.push_back(line);
  results_.push_back(current_);
  ++index_;
  state_ = State::Next;
  out.progressChanged = true;
}

BoxRunOutput BoxRestore::Stop(const std::string& why) {
  BoxRunOutput out;
  if (state_ == State::Finished) return out;
  out.lines.push_back(why);
  // The bank under way is closed first, so that its partial counts get their own line and a result
  // before Finish adds everything up.
  if (state_ == State::Sending) {
    job_.Cancel();
    EndBank(out);
  }
  stopped_ = true;
  Finish(out);
  return out;
}

void BoxRestore::Noted(const transfer::BoxReply& reply) {
  // Replies that come between banks or after the end belong to no bank and are dropped.
  if (state_ != State::Sending) return;
  if (!job_.Noted(reply)) return;  // which counts the addressed box's replies to the blocks
  // Before the first block, an error can only answer the bank change, whatever it names.
  if (reply.kind == transfer::BoxReply::Kind::Error && job_.BlocksSent() == 0) current_.bankChangeRefused = true;
}

std::vector<int> BoxRestore::AcknowledgedBanks() const {
  std::vector<int> banks;
  for (const RestoreResult& r : results_)
    if (r.acknowledged()) banks.push_back(r.bank);
  return banks;
}

// Comparing with the plan's size keeps a run that ended early from passing, even if every bank so
// far was acknowledged. An empty plan passes, as 0 equals 0.
bool BoxRestore::AllAcknowledged() const {
  return results_.size() == plan_.items.size() && AcknowledgedBanks().size() == results_.size();
}

void BoxRestore::Finish(BoxRunOutput& out) {
  state_ = State::Finished;
  out.finished = true;
  out.progressChanged = true;
  std::vector<int> errors, silent, partly;
  std::string partlyText;
  for (const RestoreResult& r : results_) {
    // The order of the tests puts each bank in at most one list: an error or a refused bank change
    // outweighs missing acknowledges, and a fully acknowledged bank enters none of the three.
    if (r.errors > 0 || r.bankChangeRefused) {
      errors.push_back(r.bank);
    } else if (r.acknowledges == 0) {
      silent.push_back(r.bank);
    } else if (!r.acknowledged()) {
      partly.push_back(r.bank);
      // The smaller number is shown, so extra acknowledges cannot exceed the blocks that left: 12
      // acknowledges for 10 blocks sent read as 10.
      partlyText += bank::Format("%s%d (%d of %d blocks)", partlyText.empty() ? "" : ", ", r.bank,
                                 std::min(r.acknowledges, r.blocks), sysex::kDumpBlocks);
    }
  }
  std::vector<int> notSent;
  // Works because results stand in plan order, one per item: with five items and two results, the
  // items at 2, 3 and 4 were not reached.
  for (size_t k = results_.size(); k < plan_.items.size(); ++k) notSent.push_back(plan_.items[k].bank);
  const std::vector<int> acknowledged = AcknowledgedBanks();
  const int sent = static_cast<int>(results_.size());
  const int planned = static_cast<int>(plan_.items.size());
  // A stop takes precedence over a cancel, and a cancel after the last bank reads as finished,
  // since nothing was cut off.
  std::string line = stopped_                                   ? bank::Format("Restore stopped after %d of %d banks: ", sent, planned)
                     : cancelled_ && index_ < plan_.items.size() ? bank::Format("Restore cancelled after %d of %d banks: ", sent, planned)
                                                                 : std::string("Restore finished: ");
  line += bank::Format("%d %s sent", sent, sent == 1 ? "bank" : "banks");
  line += acknowledged.empty() ? std::string("; the box acknowledged none")
                               : "; the box acknowledged " + std::string(acknowledged.size() == 1 ? "bank " : "banks ") +
                                     BankListText(acknowledged);
  if (!errors.empty()) line += "; error replies for " + BankListText(errors);
  if (!partly.empty()) line += "; not every block acknowledged for " + partlyText;
  if (!silent.empty()) line += "; no answer for " + BankListText(silent);
  // The banks left over are named only after a stop; a cancelled run gives just the counts at the
  // start of the line.
  if (stopped_ && !notSent.empty()) line += "; not sent: " + BankListText(notSent);
  out.lines.push_back(line);
}

}  // namespace library
