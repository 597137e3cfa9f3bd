#pragma once
#include <chrono>
#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "bank/sysex_buffer.h"
#include "clock.h"
#include "receiver.h"
#include "sender.h"

namespace transfer {

// The pause between two blocks for the delay the user set: a delay of 0 still paces them, 1 ms apart.
inline std::chrono::milliseconds BlockInterval(int delayMs) { return std::chrono::milliseconds(delayMs == 0 ? 1 : delayMs); }

// What a job reads from its user each time it takes a step, as the transfer page shows it then.
struct JobControls {
  int deviceId = 0;        // goes into each request and block as it leaves; only its replies count
  int blockDelayMs = 750;  // read when the blocks begin
  // How long a message handed to the port may wait before it leaves (a JACK period): the box's
  // second after a bank change is timed from when the request is on the wire.
  std::chrono::microseconds handOverDelay{0};
};

// A wait for the box's dump ends in an "ERROR: " line once it has been silent this long: after
// the dump request, and again after each block that comes in, so a dump still arriving is never
// cut off. A whole dump takes 1.36 s on a DIN cable (4,240 bytes at 3,125 bytes a second); five
// seconds leave a slow box time to look its bank up and start.
constexpr std::chrono::milliseconds kDumpTimeout{5000};

// After an upload's last block the job keeps counting the box's replies to its blocks until each
// block has one, or this long: a DIN box answers the last of 16 blocks sent 1 ms apart some 1.4 s
// after they left. Then it sums them up in one line.
constexpr std::chrono::milliseconds kLastReplyWait{2000};

struct Outgoing {
  std::vector<uint8_t> bytes;  // one whole F0..F7 message; empty for a line that goes with none
  std::string log;             // the line to log once it is handed to the port
};

// What to do after a poll, in this order: send each message and log its line, then show the counters.
struct JobOutput {
  std::vector<Outgoing> messages;
  bool countersChanged = false;  // the two "to send" labels show these now:
  int bytesToSend = 0;
  int blocksToSend = 0;
  bool uploadFinished = false;  // the last block of an upload has left (a cancel does not set it)
  bool stepped = false;         // the job moved on: a message left, a wait began or ended, a step ended
  std::optional<TimePoint> next;  // poll again at this time; empty once nothing is left to do
};

// Replies of the box, counted.
struct ReplyTally {
  int acknowledges = 0;
  int errors = 0;
  void Count(const BoxReply& r) { (r.kind == BoxReply::Kind::Error ? errors : acknowledges) += 1; }
  int total() const { return acknowledges + errors; }
};

// How the box answered the blocks of the last upload (or the one under way).
struct UploadReplies {
  int blocksSent = 0;
  ReplyTally replies;  // the addressed box's acknowledge and error replies while its blocks were out
  ReplyTally others;   // replies of boxes with another device ID, meanwhile
  std::vector<int> otherDevices;  // their device IDs, ascending
};

// " and 16 replies from device 5, which was not addressed"; empty when none came.
std::string OtherDevicesText(const UploadReplies& r);

// The line that sums an upload's replies up.
std::string UploadSummaryText(const UploadReplies& r);

// A transfer with the box as a queue of steps (bank change request, wait, paced blocks, dump
// request), run in order by polling it with the time. It knows no window, port or timer: the
// caller sends and logs what a poll returns and polls again at the deadline it names. Steps can be
// queued one after the other, so that several banks can go out or come in in one job.
class Job {
 public:
  enum class Phase { Idle, Waiting, Sending };

  Job();
  ~Job();
  Job(const Job&) = delete;
  Job& operator=(const Job&) = delete;

  // The two transfers of the transfer page. An upload takes a copy of the dump in `sendBuffer` now
  // and asks the box for the bank first; the device type of the request is the dump's.
  void StartUpload(bank::SysexBuffer& sendBuffer, int bankByte);
  void StartDumpRequest(int bankByte, std::chrono::milliseconds timeout = kDumpTimeout);

  // The steps, for transfers made of several.
  void ChangeBank(int deviceType, int bankByte);  // the request, then the box's one second to switch
  void Wait(std::chrono::milliseconds length);
  // Copies the dump now; the device ID goes into the command byte of each block, in the copy and,
  // while it still holds the same dump, in `sendBuffer`, which must outlive the step. After the
  // last block the job waits for the replies to the blocks (kLastReplyWait at most, while no
  // other step can begin) and logs their summary; that wait does not count as Busy.
  void SendBlocks(bank::SysexBuffer& sendBuffer);
  // The dump request, then the wait for the dump: it ends when DumpArrived is called, when the box
  // answers the request with an error, or, after `timeout` of silence, with an "ERROR: " line.
  void RequestDump(std::chrono::milliseconds timeout = kDumpTimeout);

  JobOutput Poll(TimePoint now, const JobControls& controls);
  // Drops every step not yet done; a block that has left stays sent. Returns the line to log,
  // empty when nothing was running. A dump that answers a request cancelled after it left is not
  // to be taken over (see TakeDump).
  std::string Cancel();
  // The output port died under a message of the last poll: the job ends, and this is the line to
  // log instead of that message's.
  std::string PortGone(const std::string& portName);
  // A port was found gone between two messages (`line` names it): the job ends, and this is the
  // line to log, with what stopped.
  std::string PortWent(const std::string& line);

  // Every acknowledge or error reply that arrives, while the job runs or after. Replies are told
  // apart by their kind and device ID alone: what a box puts after the command byte varies. True
  // when the reply is the addressed box's (the device ID of the last poll).
  bool Noted(const BoxReply& reply);
  const ReplyTally& Replies() const { return replies_; }
  // What the receiver found of a dump: a block kept, and the last block handled (whether or not
  // the dump is then taken over). Poll once more after them: the wait may be over.
  void DumpBlockArrived(TimePoint now);
  void DumpArrived();
  // False for a dump that answers a cancelled request: it is to be left as it came.
  bool TakeDump(TimePoint now);
  // The replies to the blocks of the last upload (or the one under way).
  const UploadReplies& LastUploadReplies() const { return lastReplies_; }

  // A transfer runs: steps are left other than the summing up of an upload's replies.
  bool Busy() const;
  // Something is still to be done, also a summary; poll again at the deadline of the last poll.
  bool Pending() const { return !steps_.empty(); }
  bool Uploading() const;  // blocks are still to go out, or waiting for their turn
  Phase CurrentPhase() const;
  // The blocks of the upload under way or next, else of the last one.
  int BlocksTotal() const;
  int BlocksSent() const;

 private:
  struct Step;
  const Step* FirstUpload() const;
  std::string Stopped(bool lastMessageLost);  // ends the job; " - upload stopped after ..." 
  void ForgetWaitingSummary();

  std::deque<std::unique_ptr<Step>> steps_;
  ReplyTally replies_;
  UploadReplies lastReplies_;
  std::optional<TimePoint> dropDumpUntil_;  // a cancelled request's dump may still come until then
  bool blockInLastPoll_ = false;  // the last poll handed out a block
  int deviceId_ = 0;              // the box addressed at the last poll
  int lastTotal_ = 0;
  int lastSent_ = 0;
};

}  // namespace transfer
