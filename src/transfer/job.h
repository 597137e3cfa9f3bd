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
  int deviceId = 0;        // goes into each request and block as it leaves
  int blockDelayMs = 750;  // read when the blocks begin
};

struct Outgoing {
  std::vector<uint8_t> bytes;  // one whole F0..F7 message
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

// Replies of the box counted since the job last started.
struct ReplyTally {
  int acknowledges = 0;
  int errors = 0;
  void Count(const BoxReply& r) { (r.kind == BoxReply::Kind::Error ? errors : acknowledges) += 1; }
  int total() const { return acknowledges + errors; }
};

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
  void StartDumpRequest(int bankByte);

  // The steps, for transfers made of several.
  void ChangeBank(int deviceType, int bankByte);  // the request, then the box's one second to switch
  void Wait(std::chrono::milliseconds length);
  // Copies the dump now; the device ID goes into the command byte of each block, in the copy and,
  // while it still holds the same dump, in `sendBuffer`, which must outlive the step.
  void SendBlocks(bank::SysexBuffer& sendBuffer);
  void RequestDump();

  JobOutput Poll(TimePoint now, const JobControls& controls);
  // Drops every step not yet done; a block that has left stays sent.
  void Cancel();

  // Every acknowledge or error reply of the box that arrives, while the job runs or after.
  void Noted(const BoxReply& reply) { replies_.Count(reply); }
  const ReplyTally& Replies() const { return replies_; }

  bool Busy() const { return !steps_.empty(); }
  bool Uploading() const;  // blocks are still to go out, or waiting for their turn
  Phase CurrentPhase() const;
  // The blocks of the upload under way or next, else of the last one.
  int BlocksTotal() const;
  int BlocksSent() const;

 private:
  struct Step;
  const Step* FirstUpload() const;

  std::deque<std::unique_ptr<Step>> steps_;
  ReplyTally replies_;
  int lastTotal_ = 0;
  int lastSent_ = 0;
};

}  // namespace transfer
