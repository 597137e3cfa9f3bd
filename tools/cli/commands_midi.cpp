// ports, send, receive: talking to a box over MIDI as the window's transfer page does.
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>

#include "bank/dump_codec.h"
#include "bank/format.h"
#include "bank/bank_as_shown.h"
#include "bank_input.h"
#include "commands.h"
#include "file_io.h"
#include "midi_link.h"
#include "transfer/job.h"
#include "transfer/receiver.h"
#include "transfer/requests.h"

namespace cli {

namespace {

using Clock = std::chrono::steady_clock;

// A bar on standard error while blocks go out or come in, when that is a terminal.
class ProgressBar {
 public:
  explicit ProgressBar(const char* what) : what_(what), enabled_(::isatty(STDERR_FILENO) != 0) {}
  ~ProgressBar() { Clear(); }

  void Show(int done, int total) {
    done_ = std::clamp(done, 0, total);
    total_ = total;
    Draw();
  }
  // Off the screen while a line is printed.
  void Clear() {
    if (enabled_ && shown_) std::fprintf(stderr, "\r\033[K"), std::fflush(stderr);
    shown_ = false;
  }
  void Draw() {
    if (!enabled_ || total_ <= 0) return;
    constexpr int kWidth = 32;
    const int filled = done_ * kWidth / total_;
    std::fprintf(stderr, "\r[%s%s] %2d/%d %s", std::string(static_cast<size_t>(filled), '#').c_str(),
                 std::string(static_cast<size_t>(kWidth - filled), '.').c_str(), done_, total_, what_);
    std::fflush(stderr);
    shown_ = true;
  }

 private:
  const char* what_;
  bool enabled_;
  bool shown_ = false;
  int done_ = 0;
  int total_ = 0;
};

// Everything the box sends goes through the window's receiver and is printed as the window logs
// it; a dump that completes is checked by the window's decoder. The transfer itself is the
// window's job, polled here instead of by its timers.
class Session : public transfer::ReceiverEvents {
 public:
  Session(MidiLink& link, ProgressBar& bar, bool showReceived, FILE* lines)
      : link_(link), bar_(bar), showReceived_(showReceived), lines_(lines),
        message_(std::make_unique<bank::SysexBuffer>()), collection_(std::make_unique<bank::SysexBuffer>()) {
    transfer::ResetReceiverState(*collection_);
  }

  void Print(const std::string& line) {
    bar_.Clear();
    PrintLine(lines_, line);
    FlushLines(lines_);
    bar_.Draw();
  }

  // False when the output port has gone: the job has ended then, and says so instead of `line`.
  bool Send(const uint8_t* bytes, size_t length, const std::string& line) {
    if (length > 0 && !link_.Send(bytes, length)) {
      if (link_.OutputGone()) {
        Print(job_.PortGone(link_.OutputName()));
        return false;
      }
      sendFailed_ = true;
    }
    Print(line);
    return true;
  }

  // Runs the job to its end, listening to the box while it waits: for the dump after a request,
  // for the replies to the blocks after an upload.
  void Run(transfer::JobControls controls) {
    while (true) {
      controls.handOverDelay = link_.HandOverDelay();
      const transfer::JobOutput out = job_.Poll(Clock::now(), controls);
      for (const transfer::Outgoing& m : out.messages)
        if (!Send(m.bytes.data(), m.bytes.size(), m.log)) return;
      if (out.stepped && (job_.Uploading() || out.uploadFinished)) bar_.Show(job_.BlocksSent(), job_.BlocksTotal());
      if (!out.next) return;
      // In slices, so that a port that goes ends a long wait at once.
      Listen(std::min(*out.next, Clock::now() + std::chrono::milliseconds(200)));
      if (!job_.Pending()) continue;
      gone_ = link_.GonePort();
      if (!gone_.empty()) {
        Print(job_.PortWent(gone_));
        return;
      }
    }
  }

  // Takes in what arrives until `until`, or until something has arrived: it may end a wait.
  void Listen(Clock::time_point until) { link_.ReceiveSysex(until, *message_, *collection_, *this); }

  void Log(const std::string& line) override { Print(line); }
  void Reply(const transfer::BoxReply& reply) override { job_.Noted(reply); }
  void CollectionChanged() override {
    job_.DumpBlockArrived(Clock::now());
    if (showReceived_) bar_.Show(collection_->blockCount, 16);
  }
  void DumpComplete() override {
    job_.DumpArrived();
    bank::BankImage image;
    const bank::DecodeResult r = bank::DecodeDump(collection_->data.data(), static_cast<size_t>(collection_->validBytes()), image);
    for (const std::string& line : r.log) Print(line);
    if (r.accepted) Print("Copied SysEx Dump to Configuration Structure");
    dumpDecoded_ = true;
    dumpAccepted_ = r.accepted;
  }

  transfer::Job& job() { return job_; }
  bool sendFailed() const { return sendFailed_; }
  // The port that went away during the transfer, as a message; empty while it is there.
  std::string portGone() const { return link_.OutputGone() || !gone_.empty() ? link_.GoneText("transfer") : ""; }
  bool dumpDecoded() const { return dumpDecoded_; }
  bool dumpAccepted() const { return dumpAccepted_; }
  std::string collected() const {
    return std::string(reinterpret_cast<const char*>(collection_->data.data()), static_cast<size_t>(collection_->validBytes()));
  }

 private:
  MidiLink& link_;
  ProgressBar& bar_;
  bool showReceived_;
  FILE* lines_;
  std::unique_ptr<bank::SysexBuffer> message_;
  std::unique_ptr<bank::SysexBuffer> collection_;
  transfer::Job job_;
  bool sendFailed_ = false;
  std::string gone_;  // the line for a port that went while the job waited
  bool dumpDecoded_ = false;
  bool dumpAccepted_ = false;
};

// Why a send failed although every message left, from the box's replies; empty when it did not.
// A box that answered at all must acknowledge every block; one that never answers passes only
// with `silenceOk`.
std::string UploadVerdict(const transfer::ReplyTally& all, const transfer::UploadReplies& blocks, bool silenceOk) {
  const int blockErrors = blocks.replies.errors;
  if (blockErrors > 0)
    return bank::Format("the box answered %d of the %d blocks with an error reply", blockErrors, blocks.blocksSent);
  if (all.errors > 0) return "the box answered the bank change request with an error reply";
  if (all.total() == 0)
    return silenceOk ? std::string()
                     : "no reply from the box" + transfer::OtherDevicesText(blocks) +
                           " (--no-replies-ok accepts a box that never acknowledges)";
  if (blocks.replies.acknowledges < blocks.blocksSent)
    return bank::Format("the box acknowledged only %d of the %d blocks", blocks.replies.acknowledges, blocks.blocksSent) +
           transfer::OtherDevicesText(blocks);
  return {};
}

void PrintPorts(const char* heading, const std::vector<midi::MidiDevice>& devices) {
  PrintLine(stdout, heading);
  if (devices.empty()) PrintLine(stdout, "  (none)");
  for (const midi::MidiDevice& d : devices) PrintLine(stdout, "  " + d.name);
}

}  // namespace

bool ReadTransferOptions(const ParsedArgs& args, const char* command, TransferOptions& o, int& code) {
  // --in and --out name one port each, where --port names the box's two alike.
  o.in = args.value("in", args.value("port"));
  o.out = args.value("out", args.value("port"));
  if (o.in.empty() || o.out.empty()) {
    code = UsageError(command, "give the box's MIDI port with --port NAME (or --in NAME and --out NAME)");
    return false;
  }
  if (args.has("device-id") && !ParseNumber(args.value("device-id"), 0, 7, o.deviceId)) {
    code = UsageError(command, "--device-id wants a number 0..7");
    return false;
  }
  if (args.has("bank") && !ParseNumber(args.value("bank"), 1, 64, o.bank)) {
    code = UsageError(command, "--bank wants a number 1..64");
    return false;
  }
  return true;
}

int RunPorts(const ParsedArgs& args) {
  if (!args.positional.empty()) return UsageError("ports", "takes no arguments");
  MidiLink link;
  PrintPorts("MIDI input ports:", link.Inputs());
  PrintPorts("MIDI output ports:", link.Outputs());
  FlushLines(stdout);
  return kOk;
}

int RunSend(const ParsedArgs& args) {
  if (args.positional.size() != 1) return UsageError("send", "give exactly one bank file");
  TransferOptions o;
  int code = kOk;
  if (!ReadTransferOptions(args, "send", o, code)) return code;
  int delay = 750;
  if (args.has("delay") && !ParseNumber(args.value("delay"), 0, 1000, delay)) {
    return UsageError("send", "--delay wants milliseconds 0..1000");
  }

  LoadedBank loaded;
  std::string error;
  if (!LoadBankFile(args.positional[0], loaded, error)) return Rejected(error);
  NoteCutShort(args.positional[0], loaded);
  if (!loaded.accepted) {
    PrintErrors(loaded.lines);
    return Rejected("'" + args.positional[0] + "' rejected; nothing sent");
  }
  // As the window sends: the bank as the editor shows it.
  const bank::BankImage image = bank::BankAsShown(loaded.image);
  auto dump = std::make_unique<bank::SysexBuffer>();
  std::vector<std::string> log;
  if (bank::EncodeDump(image, *dump, log) != 0 || dump->blockCount <= 0) {
    PrintErrors(log);
    return kRejected;
  }

  MidiLink link;
  if (!link.Open(o.in, o.out, error)) return Rejected(error);
  ProgressBar bar("blocks sent");
  Session s(link, bar, false, stdout);
  s.job().StartUpload(*dump, transfer::BankByte(o.bank));
  s.Run({o.deviceId, delay});
  bar.Clear();
  if (!s.portGone().empty()) return Rejected(s.portGone());
  if (s.sendFailed()) return Rejected("the MIDI output did not take every message");
  const std::string verdict = UploadVerdict(s.job().Replies(), s.job().LastUploadReplies(), args.has("no-replies-ok"));
  return verdict.empty() ? kOk : Rejected(verdict);
}

int RunReceive(const ParsedArgs& args) {
  if (!args.positional.empty()) return UsageError("receive", "takes no file; give the output with -o FILE");
  TransferOptions o;
  int code = kOk;
  if (!ReadTransferOptions(args, "receive", o, code)) return code;
  int timeout = 10;
  if (args.has("timeout") && !ParseNumber(args.value("timeout"), 1, 3600, timeout)) {
    return UsageError("receive", "--timeout wants seconds 1..3600");
  }
  const std::string out = args.value("output", "-");
  if (out.empty()) return UsageError("receive", "the output file name is empty");
  if (out == "-" && ::isatty(STDOUT_FILENO)) {
    return UsageError("receive", "will not write a SysEx dump to a terminal; give -o FILE or redirect the output");
  }

  MidiLink link;
  std::string error;
  if (!link.Open(o.in, o.out, error)) return Rejected(error);
  ProgressBar bar("blocks received");
  // With the dump on standard output, the lines go to standard error.
  Session s(link, bar, true, out == "-" ? stderr : stdout);
  s.job().StartDumpRequest(transfer::BankByte(o.bank), std::chrono::seconds(timeout));
  s.Run({o.deviceId, 0});
  bar.Clear();
  if (!s.portGone().empty()) return Rejected(s.portGone());
  if (!s.dumpDecoded()) return Rejected(bank::Format("no complete dump from the box within %d seconds", timeout));
  if (!s.dumpAccepted()) return Rejected("the dump from the box was rejected; nothing written");
  if (!WriteOutput(out, s.collected(), error)) return Rejected(error);
  return kOk;
}

}  // namespace cli
