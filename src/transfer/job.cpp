/*
 * Carries out transfers as a queue of steps. The Start functions and the step functions append to
 * the queue; Poll works on the front step, hands back messages and log lines, and stops at the
 * first step that has to wait, naming its deadline. Between polls Noted, DumpBlockArrived and
 * DumpArrived change the front step, so the next Poll sees the wait extended or over. Upload
 * counts live in the step while it is queued and are copied to members when it ends or is
 * cancelled, so they can still be read afterwards.
 */
#include "job.h"

#include <algorithm>

#include "bank/format.h"
#include "bank/sysex_protocol.h"
#include "requests.h"

namespace transfer {

namespace {

// Whole seconds print without a decimal, others with one: 5000 ms gives "5 seconds", 1000 ms "1
// second", 1500 ms "1.5 seconds".
std::string Seconds(std::chrono::milliseconds t) {
  if (t.count() % 1000 != 0) return bank::Format("%.1f seconds", static_cast<double>(t.count()) / 1000.0);
  const long long s = t.count() / 1000;
  return bank::Format("%lld second%s", s, s == 1 ? "" : "s");
}

// With no block in, the silence is counted from the request; after a block it is counted from the
// last one, since each block moves the deadline.
std::string DumpTimeoutText(int blocks, std::chrono::milliseconds timeout) {
  if (blocks == 0) return "ERROR: no dump from the box within " + Seconds(timeout) + " of the request";
  return bank::Format("ERROR: dump not complete, %d of %d blocks came and then nothing for ", blocks,
                      sysex::kDumpBlocks) +
         Seconds(timeout);
}

std::string Replies(int n, const char* kind) { return bank::Format("%d %s repl%s", n, kind, n == 1 ? "y" : "ies"); }

// An error reply that says it answers the bank change is not the dump request's refusal; any
// other, whatever it names after the command byte, is.
bool RefusesTheDumpRequest(const BoxReply& r) { return r.kind == BoxReply::Kind::Error && r.command != sysex::kBankChange; }

}  // namespace

// The noun for the replies follows their count, the one for the devices the number of different
// IDs: five replies from 1, 4 and 6 read "5 replies from devices 1, 4 and 6, which were not
// addressed".
std::string OtherDevicesText(const UploadReplies& r) {
  const int n = r.others.total();
  if (n == 0) return {};
  std::string devices;
  for (size_t k = 0; k < r.otherDevices.size(); ++k) {
    if (k > 0) devices += k + 1 == r.otherDevices.size() ? " and " : ", ";
    devices += std::to_string(r.otherDevices[k]);
  }
  const bool one = r.otherDevices.size() == 1;
  return bank::Format(" and %d repl%s from device%s %s, which %s not addressed", n, n == 1 ? "y" : "ies", one ? "" : "s",
                      devices.c_str(), one ? "was" : "were");
}

std::string UploadSummaryText(const UploadReplies& r) {
  const std::string head = bank::Format("Upload of %d block%s: ", r.blocksSent, r.blocksSent == 1 ? "" : "s");
  if (r.replies.total() == 0) return head + "no reply from the box" + OtherDevicesText(r);
  return head + Replies(r.replies.acknowledges, "acknowledge") + " and " + Replies(r.replies.errors, "error") +
         " from the box" + OtherDevicesText(r);
}

// One record serves all kinds of step, each using only some fields. `due` means nothing until
// `begun` is set, which happens in the poll that first reaches the step, not when it is queued.
struct Job::Step {
  enum class Kind { BankChange, Wait, Blocks, Summary, DumpRequest, AwaitDump };
  Kind kind;
  int deviceType = 0;
  int bankByte = 0;
  std::chrono::milliseconds length{0};  // of a wait; between two blocks once they have begun
  bool onTheWire = false;  // a wait timed from when the message before it has left the port
  bool begun = false;
  TimePoint due{};
  std::unique_ptr<Upload> upload;
  bank::SysexBuffer* sendBuffer = nullptr;
  int blocksIn = 0;    // of the dump awaited
  bool over = false;   // the wait is over: the dump came, the box refused, a new transfer began
};

Job::Job() = default;
// Defined here because the queue owns its steps through unique_ptr, and Step is a complete type
// only in this file.
Job::~Job() = default;

// A new transfer does not wait for the replies to the one before: their summary goes out now.
void Job::ForgetWaitingSummary() {
  // Marked rather than removed, so that the next poll to reach the summary still logs its line,
  // ahead of the new transfer's steps.
  for (auto& s : steps_)
    if (s->kind == Step::Kind::Summary) s->over = true;
}

void Job::StartUpload(bank::SysexBuffer& sendBuffer, int bankByte) {
  ForgetWaitingSummary();
  replies_ = {};
  dropDumpUntil_.reset();
  ChangeBank(sendBuffer.data[sysex::kDeviceTypeIndex], bankByte);
  SendBlocks(sendBuffer);
}

void Job::StartDumpRequest(int bankByte, std::chrono::milliseconds timeout) {
  ForgetWaitingSummary();
  replies_ = {};
  dropDumpUntil_.reset();
  ChangeBank(bank::kDeviceTypeKnobrig64E, bankByte);
  RequestDump(timeout);
}

void Job::ChangeBank(int deviceType, int bankByte) {
  auto s = std::make_unique<Step>();
  s->kind = Step::Kind::BankChange;
  s->deviceType = deviceType;
  s->bankByte = bankByte;
  steps_.push_back(std::move(s));
  Wait(std::chrono::milliseconds(kBankChangeWaitMs));
  // The step at the back is the wait queued just above; a plain Wait leaves this flag unset and
  // runs from the poll time alone.
  steps_.back()->onTheWire = true;
}

void Job::Wait(std::chrono::milliseconds length) {
  auto s = std::make_unique<Step>();
  s->kind = Step::Kind::Wait;
  s->length = length;
  steps_.push_back(std::move(s));
}

void Job::SendBlocks(bank::SysexBuffer& sendBuffer) {
  auto s = std::make_unique<Step>();
  s->kind = Step::Kind::Blocks;
  s->upload = std::make_unique<Upload>();
  s->upload->Start(sendBuffer);
  s->sendBuffer = &sendBuffer;
  steps_.push_back(std::move(s));
  auto summary = std::make_unique<Step>();
  summary->kind = Step::Kind::Summary;
  summary->length = kLastReplyWait;
  steps_.push_back(std::move(summary));
}

void Job::RequestDump(std::chrono::milliseconds timeout) {
  auto s = std::make_unique<Step>();
  s->kind = Step::Kind::DumpRequest;
  steps_.push_back(std::move(s));
  auto await = std::make_unique<Step>();
  await->kind = Step::Kind::AwaitDump;
  await->length = timeout;
  steps_.push_back(std::move(await));
}

// Inside the switch, a `return` keeps the step at the front for the next poll, while a `break`
// ends it and lets the loop go on at once. A bank change request and the start of its wait
// therefore come from the same poll.
JobOutput Job::Poll(TimePoint now, const JobControls& controls) {
  JobOutput out;
  blockInLastPoll_ = false;
  deviceId_ = controls.deviceId & 7;
  while (!steps_.empty()) {
    Step& s = *steps_.front();
    switch (s.kind) {
      case Step::Kind::BankChange: {
        const int id = controls.deviceId & 7;
        const auto request = BankChangeRequest(s.deviceType, id, s.bankByte);
        out.messages.push_back({{request.begin(), request.end()}, BankChangeLogText(s.deviceType, id, s.bankByte)});
        break;
      }
      case Step::Kind::DumpRequest: {
        const int id = controls.deviceId & 7;
        const auto request = DumpRequest(id);
        out.messages.push_back({{request.begin(), request.end()}, DumpRequestLogText(id)});
        break;
      }
      case Step::Kind::Wait:
        if (!s.begun) {
          s.begun = true;
          // The request may leave up to one hand-over delay after now; the wait ends no earlier
          // than its length after it did.
          s.due = now + s.length;
          // Rounded up to whole milliseconds, so the wait cannot end early: a delay of 5333
          // microseconds counts as 6 ms, and a wait of 1000 ms ends 1006 ms after this poll.
          if (s.onTheWire) s.due += std::chrono::ceil<std::chrono::milliseconds>(controls.handOverDelay);
          out.stepped = true;
        }
        if (now < s.due) {
          out.next = s.due;
          return out;
        }
        break;
      case Step::Kind::AwaitDump:
        if (!s.begun) {
          s.begun = true;
          s.due = now + s.length;
        }
        // The dump came or the box refused it: the step ends without a line, even if its deadline
        // has passed as well.
        if (s.over) break;
        if (now < s.due) {
          out.next = s.due;
          return out;
        }
        out.messages.push_back({{}, DumpTimeoutText(s.blocksIn, s.length)});
        break;
      case Step::Kind::Summary:
        if (!s.begun) {
          s.begun = true;
          s.due = now + s.length;
        }
        // No block left, so there is nothing to sum up and no line is logged.
        if (lastReplies_.blocksSent == 0) break;
        // Errors count as answers too: after 16 blocks, any 16 replies from the addressed box end
        // the wait before its time is up.
        if (!s.over && lastReplies_.replies.total() < lastReplies_.blocksSent && now < s.due) {
          out.next = s.due;
          return out;
        }
        out.messages.push_back({{}, UploadSummaryText(lastReplies_)});
        break;
      case Step::Kind::Blocks: {
        if (!s.begun) {
          s.begun = true;
          // Read once, so a delay changed during the upload has no effect on it. The first block
          // also waits one interval from here.
          s.length = BlockInterval(controls.blockDelayMs);
          s.due = now + s.length;
          out.stepped = true;
          // Cleared only now, not when the upload is queued: a summary of the upload before,
          // further ahead in the queue, still needs these counts.
          lastReplies_ = {};
        }
        if (now < s.due) {
          out.next = s.due;
          return out;
        }
        const UploadTick t = s.upload->Tick(controls.deviceId, *s.sendBuffer);
        out.stepped = true;
        lastReplies_.blocksSent = s.upload->BlocksSent();
        if (t.message) {
          out.messages.push_back({{t.message, t.message + t.length}, t.log});
          blockInLastPoll_ = true;
        }
        if (t.countersChanged) {
          out.countersChanged = true;
          out.bytesToSend = t.bytesToSend;
          out.blocksToSend = t.blocksToSend;
        }
        if (!t.finished) {
          // One block per poll: a late poll does not send the blocks it missed in a burst.
          s.due += s.length;
          // Deadlines follow one another, not the poll time, so small delays do not add up. With
          // 750 ms and a deadline at 1000, a poll at 1010 sets the next to 1750; a poll at 2000
          // finds 1750 already past and sets 2750.
          if (s.due <= now) s.due = now + s.length;
          out.next = s.due;
          return out;
        }
        // The step and its Upload are destroyed below, so the totals are kept for BlocksTotal and
        // BlocksSent.
        lastTotal_ = s.upload->BlocksTotal();
        lastSent_ = s.upload->BlocksSent();
        out.uploadFinished = true;
        break;
      }
    }
    // Destroys the step; `s` must not be used past this point.
    steps_.pop_front();
    out.stepped = true;
  }
  return out;
}

// An upload anywhere in the queue decides the line, then a dump request, then any other step. A
// summary waiting alone is dropped with an empty line.
std::string Job::Cancel() {
  std::string line;
  if (const Step* s = FirstUpload()) {
    lastTotal_ = s->upload->BlocksTotal();
    lastSent_ = s->upload->BlocksSent();
    line = bank::Format("Upload cancelled after %d of %d blocks", lastSent_, lastTotal_);
  } else {
    for (const auto& s : steps_) {
      if (s->kind != Step::Kind::AwaitDump) continue;
      if (!s->begun) {
        line = "Dump request cancelled";
      } else {
        // The request has left, so its dump may still come: TakeDump turns it down until the
        // deadline the wait had.
        dropDumpUntil_ = s->due;
        line = "Dump request cancelled, a dump that still comes is not taken over";
      }
      break;
    }
    if (line.empty() && Busy()) line = "Transfer cancelled";
  }
  // Comes last, because the counts and the deadline above are read from the steps.
  steps_.clear();
  return line;
}

// What was running is noted before Cancel empties the queue. Cancel's own line is discarded, but
// the block counts it stores are used below.
std::string Job::Stopped(bool lastMessageLost) {
  const bool upload = FirstUpload() != nullptr;
  const bool request = std::any_of(steps_.begin(), steps_.end(), [](const auto& s) { return s->kind == Step::Kind::AwaitDump; });
  const bool any = Busy();
  Cancel();
  // The upload counted the block when it was handed out: if the fifth of 16 is lost with the port,
  // the line says 4 of 16.
  if (upload && lastMessageLost && blockInLastPoll_) --lastSent_;  // that block did not leave
  dropDumpUntil_.reset();  // no request left, no dump to drop
  if (upload) return bank::Format(" - upload stopped after %d of %d blocks", lastSent_, lastTotal_);
  if (request) return " - dump request stopped";
  if (any) return " - transfer stopped";
  return {};
}

std::string Job::PortGone(const std::string& portName) {
  return "ERROR: MIDI OUT Port '" + portName + "' is gone, nothing sent" + Stopped(true);
}

// The port was found gone between messages, so the last block handed out still counts as sent.
std::string Job::PortWent(const std::string& line) { return line + Stopped(false); }

// The running tally takes every reply of the addressed box, even with no step queued; the upload's
// own tally only those that come from its first block to the end of its summary.
bool Job::Noted(const BoxReply& reply) {
  const bool addressed = (reply.deviceId & 7) == deviceId_;
  if (addressed) replies_.Count(reply);
  if (steps_.empty()) return addressed;
  Step& s = *steps_.front();
  const bool blocksUnderWay = (s.kind == Step::Kind::Blocks && s.upload->BlocksSent() > 0) || s.kind == Step::Kind::Summary;
  if (blocksUnderWay) {
    if (addressed) {
      lastReplies_.replies.Count(reply);
    } else {
      lastReplies_.others.Count(reply);
      auto& ids = lastReplies_.otherDevices;
      // Keeps the IDs ascending and without duplicates: with 2 and 5 listed, a reply from 3 goes
      // in before 5, and another from 3 changes nothing.
      const auto at = std::lower_bound(ids.begin(), ids.end(), reply.deviceId);
      if (at == ids.end() || *at != reply.deviceId) ids.insert(at, reply.deviceId);
    }
  }
  // The box will not dump: the error reply it sent instead has been logged already.
  if (addressed && s.kind == Step::Kind::AwaitDump && s.begun && RefusesTheDumpRequest(reply)) s.over = true;
  return addressed;
}

void Job::DumpBlockArrived(TimePoint now) {
  // While a cancelled request's dump is still coming in, each block extends the time in which it
  // is turned down, so a long dump is not taken over at its end.
  if (dropDumpUntil_) dropDumpUntil_ = std::max(*dropDumpUntil_, now + kDumpTimeout);
  if (steps_.empty() || steps_.front()->kind != Step::Kind::AwaitDump || !steps_.front()->begun) return;
  Step& s = *steps_.front();
  ++s.blocksIn;
  // The timeout measures silence, not the whole dump: with 5000 ms, a wait begun at 0 and a block
  // at 3000 move the deadline to 8000. It never moves back.
  s.due = std::max(s.due, now + s.length);
}

void Job::DumpArrived() {
  if (!steps_.empty() && steps_.front()->kind == Step::Kind::AwaitDump) steps_.front()->over = true;
}

// Answers for one dump only: the mark is cleared whatever the result, so the dump after a dropped
// one is taken.
bool Job::TakeDump(TimePoint now) {
  const bool drop = dropDumpUntil_ && now < *dropDumpUntil_;
  dropDumpUntil_.reset();
  return !drop;
}

bool Job::Busy() const {
  return std::any_of(steps_.begin(), steps_.end(), [](const auto& s) { return s->kind != Step::Kind::Summary; });
}

// Searches the whole queue, so an upload still behind its bank change and wait is found too.
const Job::Step* Job::FirstUpload() const {
  for (const auto& s : steps_)
    if (s->kind == Step::Kind::Blocks) return s.get();
  return nullptr;
}

bool Job::Uploading() const { return FirstUpload() != nullptr; }

// Looks at the front step alone: during the wait after a bank change this is Waiting although
// Uploading is already true. A summary counts as Waiting as well.
Job::Phase Job::CurrentPhase() const {
  if (steps_.empty()) return Phase::Idle;
  return steps_.front()->kind == Step::Kind::Blocks ? Phase::Sending : Phase::Waiting;
}

int Job::BlocksTotal() const {
  const Step* s = FirstUpload();
  return s ? s->upload->BlocksTotal() : lastTotal_;
}

// For a queued upload that has not begun this is that upload's count, not the last one's.
int Job::BlocksSent() const {
  const Step* s = FirstUpload();
  return s ? s->upload->BlocksSent() : lastSent_;
}

}  // namespace transfer
