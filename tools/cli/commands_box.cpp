// backup, restore: all the banks of a box into a folder and back, as the window's "Back Up Box..."
// and "Restore Box..." do.
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <memory>
#include <system_error>
#include <type_traits>

#include "bank/format.h"
#include "bank/sysex_buffer.h"
#include "commands.h"
#include "library/box_backup.h"
#include "library/box_restore.h"
#include "midi_link.h"
#include "transfer/receiver.h"

namespace cli {

namespace {

using Clock = std::chrono::steady_clock;

// Counts the signals caught: one asks for a cancel after the bank under way, more than one makes
// Run return at once. This is the type the standard lets a signal handler write.
volatile std::sig_atomic_t interrupted = 0;

// Bank n of N and the bank's name on standard error, when that is a terminal.
class BankProgress {
 public:
  BankProgress() : enabled_(::isatty(STDERR_FILENO) != 0) {}
  ~BankProgress() { Clear(); }

  // The bar shows banks already done, hence position - 1: at bank 17 of 64, 16 * 32 / 64 fills 8
  // of the 32 cells. The escape sequence erases the old line first, so a shorter name leaves no
  // remains.
  void Show(const library::BoxRunProgress& p, bool cancelling) {
    if (!enabled_ || p.count <= 0 || p.position <= 0) return;
    constexpr int kWidth = 32;
    const int filled = (p.position - 1) * kWidth / p.count;
    std::fprintf(stderr, "\r\033[K[%s%s] bank %d of %d (#%02d) %s%s", std::string(static_cast<size_t>(filled), '#').c_str(),
                 std::string(static_cast<size_t>(kWidth - filled), '.').c_str(), p.position, p.count, p.bank,
                 p.name.c_str(), cancelling ? "  cancelling after this bank" : "");
    std::fflush(stderr);
    shown_ = true;
  }
  void Clear() {
    if (enabled_ && shown_) std::fprintf(stderr, "\r\033[K"), std::fflush(stderr);
    shown_ = false;
  }

 private:
  bool enabled_;
  bool shown_ = false;
};

// Carries the run's messages to the box and what the box sends back to the run, until it ends.
// The box's messages go through the window's receiver, whose lines are printed with --verbose.
template <typename BoxRun>
class BoxSession : public transfer::ReceiverEvents {
 public:
  BoxSession(MidiLink& link, BoxRun& run, bool verbose)
      : link_(link), run_(run), verbose_(verbose), message_(std::make_unique<bank::SysexBuffer>()),
        collection_(std::make_unique<bank::SysexBuffer>()) {
    // Has to happen before the first Listen hands the collection to the receiver.
    transfer::ResetReceiverState(*collection_);
  }

  // Each turn looks at interrupts and ports, asks the run what to do, sends and prints that, then
  // listens until the next turn. It returns when the run reports that it has finished, or at once
  // on a second interrupt; in that case the run was not brought to its end, which is why the
  // callers ask Running() afterwards.
  void Run(transfer::JobControls controls) {
    bool cancelling = false;
    while (true) {
      // `interrupted` never falls back during a run, so `cancelling` is what keeps Cancel() to a
      // single call.
      if (interrupted && !cancelling) {
        cancelling = true;
        run_.Cancel();
        Print("Cancelling after the bank under way (interrupt again to stop at once)");
      }
      if (interrupted > 1) return;
      controls.handOverDelay = link_.HandOverDelay();
      // A box unplugged or a JACK server gone ends the run at once, not one timeout per bank.
      const std::string gone = stopped_ ? std::string() : link_.GonePort();
      library::BoxRunOutput out;
      // Once stopped_ is set, the port is not asked about again and the turns go back to Poll, so
      // Stop() is called once even if the run needs more turns to finish.
      if (!gone.empty()) {
        stopped_ = true;
        out = run_.Stop(gone);
      } else {
        out = run_.Poll(Clock::now(), controls);
      }
      // Emptied before the messages below go out, so that blocks sent in answer to them start from
      // an empty collection.
      if (out.clearCollection) collection_->byteCount = collection_->blockCount = 0;
      for (size_t k = 0; k < out.messages.size(); ++k) {
        const transfer::Outgoing& m = out.messages[k];
        // A failed send has two outcomes. If the port has gone, the run is stopped, its closing
        // lines follow those already collected, its `finished` and `next` replace the polled ones,
        // and the remaining messages are dropped. Otherwise the failure is only remembered,
        // sending goes on, and the command reports it at the end. A message without bytes is just
        // logged.
        if (!m.bytes.empty() && !link_.Send(m.bytes.data(), m.bytes.size())) {
          if (link_.OutputGone() && !stopped_) {
            stopped_ = true;
            const library::BoxRunOutput end = run_.Stop("ERROR: MIDI OUT Port '" + link_.OutputName() + "' is gone");
            out.lines.insert(out.lines.end(), end.lines.begin(), end.lines.end());
            out.finished = end.finished;
            out.next = end.next;
            break;
          }
          sendFailed_ = true;
        }
        if (verbose_) Print(m.log);
      }
      for (const std::string& line : out.lines) Print(line);
      if (out.progressChanged || interrupted) bar_.Show(run_.Progress(), cancelling);
      if (out.finished) break;
      // Short slices, so that an interrupt and a port that goes are seen soon.
      const Clock::time_point slice = Clock::now() + std::chrono::milliseconds(200);
      // With the next step due in 5 s this listens for at most 200 ms and polls again; with it due
      // in 50 ms it listens for at most 50 ms.
      Listen(out.next ? std::min(*out.next, slice) : slice);
    }
    bar_.Clear();
  }

  void Log(const std::string& line) override {
    if (verbose_) Print(line);
  }
  void Reply(const transfer::BoxReply& reply) override { run_.Noted(reply); }
  void CollectionChanged() override {
    // A discarded `if constexpr` branch in a template is not instantiated, so BoxRestore needs no
    // dump methods for this class to compile.
    if constexpr (std::is_same_v<BoxRun, library::BoxBackup>) run_.DumpBlockArrived(Clock::now());
  }
  void DumpComplete() override {
    // The pointer leads into collection_, which is emptied and filled again for later dumps.
    if constexpr (std::is_same_v<BoxRun, library::BoxBackup>)
      run_.DumpComplete(collection_->data.data(), static_cast<size_t>(collection_->validBytes()));
  }

  bool sendFailed() const { return sendFailed_; }
  bool stopped() const { return stopped_; }  // a port went and the run ended early

 private:
  // The bar and the lines may share one terminal: the bar is erased first, and standard output is
  // flushed before the bar is drawn again, or the two would mix.
  void Print(const std::string& line) {
    bar_.Clear();
    PrintLine(stdout, line);  // names of folders and files in it are shown escaped
    FlushLines(stdout);
    bar_.Show(run_.Progress(), interrupted != 0);
  }

  void Listen(Clock::time_point until) { link_.ReceiveSysex(until, *message_, *collection_, *this); }

  MidiLink& link_;
  BoxRun& run_;
  bool verbose_;
  BankProgress bar_;
  std::unique_ptr<bank::SysexBuffer> message_;
  std::unique_ptr<bank::SysexBuffer> collection_;
  bool sendFailed_ = false;
  bool stopped_ = false;
};

// Does nothing but count; Run acts on the count at its next turn.
void OnInterrupt(int) { interrupted = interrupted + 1; }

// The box's ports and device ID as send and receive take them (backup and restore have no --bank).
struct BoxOptions : TransferOptions {
  bool verbose = false;
};

bool ReadBoxOptions(const ParsedArgs& args, const char* command, BoxOptions& o, int& code) {
  if (!ReadTransferOptions(args, command, o, code)) return false;
  o.verbose = args.has("verbose");
  return true;
}

// "1-64", "5", "1-8"; false for anything else.
bool ParseBanks(const std::string& text, std::vector<int>& banks) {
  // "5" gives one bank and "1-8" eight, while "8-1" is refused. `banks` is changed only after the
  // whole text has passed, so the caller's list survives a failure.
  const size_t dash = text.find('-');
  int first = 0, last = 0;
  if (dash == std::string::npos) {
    if (!ParseNumber(text, 1, 64, first)) return false;
    last = first;
  } else if (!ParseNumber(text.substr(0, dash), 1, 64, first) || !ParseNumber(text.substr(dash + 1), 1, 64, last) ||
             last < first) {
    return false;
  }
  banks.clear();
  for (int b = first; b <= last; ++b) banks.push_back(b);
  return true;
}

// The count is cleared before the handlers go in, so a signal arriving just after is not lost.
// Callers do this once the ports are open; until then an interrupt has its usual effect.
void CatchInterrupt() {
  interrupted = 0;
  std::signal(SIGINT, OnInterrupt);
  std::signal(SIGTERM, OnInterrupt);
}

}  // namespace

int RunBackup(const ParsedArgs& args) {
  if (args.positional.size() != 1) return UsageError("backup", "give exactly one folder");
  BoxOptions o;
  int code = kOk;
  if (!ReadBoxOptions(args, "backup", o, code)) return code;
  std::vector<int> banks = library::AllBanks();
  if (args.has("banks") && !ParseBanks(args.value("banks"), banks)) {
    return UsageError("backup", "--banks wants N or FIRST-LAST, 1..64");
  }
  const std::string folder = args.positional[0];
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
  // This test decides, not the error code of create_directories: a folder that already existed is
  // as good as a new one.
  if (!std::filesystem::is_directory(folder, ec)) return Rejected("'" + folder + "' is not a folder and cannot be made one");

  MidiLink link;
  std::string error;
  if (!link.Open(o.in, o.out, error)) return Rejected(error);
  library::BoxBackup backup(folder, banks);
  CatchInterrupt();
  BoxSession<library::BoxBackup> s(link, backup, o.verbose);
  // The second number is the delay that restore takes from --delay; a backup passes 0. Run fills
  // in handOverDelay itself on each turn.
  s.Run({o.deviceId, 0});
  if (s.stopped()) return Rejected(link.GoneText("backup"));
  if (s.sendFailed()) return Rejected("the MIDI output did not take every message");
  // Success needs every requested bank saved: a backup cancelled after 3 of 64 banks gives
  // kRejected.
  return backup.Running() || backup.SavedCount() != static_cast<int>(banks.size()) ? kRejected : kOk;
}

int RunRestore(const ParsedArgs& args) {
  if (args.positional.empty()) return UsageError("restore", "give a backup folder or \"NN ...syx\" files");
  BoxOptions o;
  int code = kOk;
  if (!ReadBoxOptions(args, "restore", o, code)) return code;
  int delay = 750;
  if (args.has("delay") && !ParseNumber(args.value("delay"), 0, 1000, delay)) {
    return UsageError("restore", "--delay wants milliseconds 0..1000");
  }
  const bool yes = args.has("yes");
  // With no terminal on standard input nobody could answer the question below, so --yes is
  // demanded before anything is read.
  if (!yes && !::isatty(STDIN_FILENO)) return UsageError("restore", "give --yes to restore without asking");

  library::RestorePlan plan = library::PlanRestore(args.positional);
  for (const std::string& line : library::PlanLines(plan)) PrintLine(stdout, line);
  if (plan.items.empty()) return Rejected("nothing to restore: no file holds a bank for a numbered bank");
  if (!yes) {
    std::printf("Write %zu %s to the box, over what it holds? [y/N] ", plan.items.size(),
                plan.items.size() == 1 ? "bank" : "banks");
    FlushLines(stdout);
    std::string answer;
    // End of input counts as no, as does any answer but "y", "Y" or "yes". The ports are not open
    // yet, so refusing leaves the box untouched.
    if (!std::getline(std::cin, answer) || (answer != "y" && answer != "Y" && answer != "yes")) {
      PrintLine(stdout, "Nothing written.");
      return kRejected;
    }
  }
  FlushLines(stdout);

  MidiLink link;
  std::string error;
  if (!link.Open(o.in, o.out, error)) return Rejected(error);
  // Both values must be taken before the plan is moved into the restore.
  const size_t count = plan.items.size();
  const bool leftOut = !plan.skipped.empty();
  library::BoxRestore restore(std::move(plan));
  CatchInterrupt();
  BoxSession<library::BoxRestore> s(link, restore, o.verbose);
  s.Run({o.deviceId, delay});
  if (s.stopped()) return Rejected(link.GoneText("restore"));
  if (s.sendFailed()) return Rejected("the MIDI output did not take every message");
  // Files left out of the plan also count as failure: with nine banks acknowledged and one file
  // skipped, the result is still kRejected.
  return restore.Running() || restore.Results().size() != count || !restore.AllAcknowledged() || leftOut ? kRejected
                                                                                                         : kOk;
}

}  // namespace cli
