// knobrig64e-boxsim: a Knobrig64E on MIDI ports of its own, for trying the editor without a box.
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>

#include "bank/dump_codec.h"
#include "bank_setup.h"
#include "box_core.h"
#include "box_ports.h"
#include "options.h"
#include "platform/file_writer_core.h"
#include "platform/jack_probe_core.h"
#include "platform/midi_input_queue.h"
#include "platform/midi_sysex_assembly_core.h"
#include "platform/terminal_text_core.h"

namespace {

// Only the help text: the options themselves are read by boxsim::ParseOptions, so a change there
// has to be made here by hand.
const char* const kUsage =
    "usage: knobrig64e-boxsim [options]\n"
    "Behaves as a Knobrig64E on MIDI ports of its own; connect the editor's ports to them.\n"
    "  --device-id N        device ID 0..7 the box answers to (default 0)\n"
    "  --name NAME          client name in the patchbay (default \"Knobrig64E Box\")\n"
    "  --api jack|alsa      MIDI system (default: JACK when its server runs, else ALSA)\n"
    "  --load N:FILE        bank N (1..64) starts as the bank in the .syx FILE\n"
    "  --load-folder DIR    every \"NN ...syx\" file of DIR (a backup) starts as bank NN\n"
    "  --bank-names[=PREFIX]\n"
    "                       name the banks \"Bank 01\" .. \"Bank 64\" (\"PREFIX 01\" .. with PREFIX)\n"
    "  --store DIR          write every bank uploaded to the box as DIR/bank-NN.syx; an upload\n"
    "                       that cannot be written is answered with error reply 05\n"
    "  --timestamps         begin each line with the monotonic clock in microseconds\n"
    "  --reply-form FORM    how byte 6 of a reply reads: plain (default) answers\n"
    "                       F0 00 00 7E 45 nF 00 vv F7 and F0 00 00 7E 45 nE 00 ee F7; command puts\n"
    "                       the command answered there (08 bank change, 04 dump block); vv is the\n"
    "                       bank (0..63) or block (0..15) answered, ee the error code\n"
    "  --version            show the version\n"
    "faults in what the box sends (block numbers 0..15):\n"
    "  --bad-checksum N     wrong checksum in dump block N\n"
    "  --missing-block N    dump block N is not sent\n"
    "  --swap-block N       dump block N is sent after block N+1\n"
    "  --stray-status N     a note-on status byte inside dump block N\n"
    "  --refuse-block N     answer block N of an upload with a checksum error reply\n"
    "  --silent             answer nothing at all\n"
    "  --any-device-id      take messages for every device ID as its own (answers with its own)\n"
    "  --pace MS            wait MS milliseconds before each message sent\n"
    "  --fault-bank N       the dump faults only in the dumps of bank N (1..64)\n";

// Set from the signal handlers and polled by the main loop, hence atomic.
std::atomic<bool> stopping{false};
bool timestamps = false;

// Flushes after each line, so that a program reading the output through a pipe sees it at once and
// not when a buffer fills.
void Print(const std::string& line) {
  if (timestamps) {
    timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    // Widened before the multiplication, so that the product cannot overflow a narrower time_t: 12
    // s and 345678901 ns print as 12345678.
    std::printf("%lld ", static_cast<long long>(ts.tv_sec) * 1000000 + ts.tv_nsec / 1000);
  }
  std::printf("%s\n", text::ForTerminal(line).c_str());  // names and paths given to it may carry control characters
  std::fflush(stdout);
}

// The whole text must be a number within lo..hi. The range is checked on the long, before
// narrowing to int, and `out` is untouched on failure.
bool ReadNumber(const char* text, int lo, int hi, int& out) {
  char* end = nullptr;
  const long v = std::strtol(text, &end, 10);
  if (!*text || *end || v < lo || v > hi) return false;
  out = static_cast<int>(v);
  return true;
}

bool LoadBank(const std::string& load, boxsim::Box& box) {
  // Splits at the first colon, so the file name may hold others: "3:a:b.syx" loads "a:b.syx" into
  // bank 3.
  const size_t colon = load.find(':');
  int number = 0;
  if (colon == std::string::npos || !ReadNumber(load.substr(0, colon).c_str(), 1, 64, number)) return false;
  std::ifstream in(load.substr(colon + 1), std::ios::binary);
  // The parentheses around the first argument keep this from being parsed as a function
  // declaration. A file that did not open yields no bytes, and the decoder gets an empty dump.
  const boxsim::Bytes bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  bank::BankImage image{};
  const bank::DecodeResult r = bank::DecodeDump(bytes.data(), bytes.size(), image);
  if (!r.accepted) {
    std::fprintf(stderr, "knobrig64e-boxsim: %s holds no valid bank\n", load.substr(colon + 1).c_str());
    return false;
  }
  // Users count banks from 1, the box from 0.
  box.SetBank(number - 1, image);
  return true;
}

// Writes an uploaded bank as DIR/bank-NN.syx; false when that failed, with `line` saying why.
bool StoreBank(const std::string& dir, int bankIndex, const bank::BankImage& image, std::string& line) {
  auto dump = std::make_unique<bank::SysexBuffer>();
  std::vector<std::string> log;
  bank::EncodeDump(image, *dump, log);
  char name[32];
  // The name brings its own slash and the number as users count it: index 0 gives "/bank-01.syx".
  std::snprintf(name, sizeof name, "/bank-%02d.syx", bankIndex + 1);
  const std::string path = dir + name;
  std::string error;
  // Covers just the encoded bytes, not the rest of the buffer. The view owns nothing, so `dump`
  // has to live until the write is done.
  const std::string_view bytes(reinterpret_cast<const char*>(dump->data.data()), dump->byteCount);
  if (!files::WriteWholeFile(path, bytes, files::PeerWait::Never, error)) {
    line = "could not store bank #" + std::to_string(bankIndex + 1) + " in " + path + ": " + error;
    return false;
  }
  line = "stored bank #" + std::to_string(bankIndex + 1) + " in " + path;
  return true;
}

// The --store folder must be there and take files before the box says it keeps uploads there.
bool StoreFolderWritable(const std::string& dir, std::string& error) {
  // stat follows symbolic links, so a link to a folder passes the test below.
  struct stat st {};
  if (::stat(dir.c_str(), &st) != 0) {
    error = "cannot store banks in " + dir + ": " + std::strerror(errno);
    return false;
  }
  if (!S_ISDIR(st.st_mode)) {
    error = "cannot store banks in " + dir + ": not a folder";
    return false;
  }
  // mkstemp replaces the X's in place, which is why it gets the writable data() and why `probe`
  // afterwards holds the name to remove. Creating a real file also catches what permission bits
  // don't show, such as a read-only file system.
  std::string probe = dir + "/.knobrig64e-boxsim-XXXXXX";
  const int fd = ::mkstemp(probe.data());
  if (fd < 0) {
    error = "cannot store banks in " + dir + ": " + std::strerror(errno);
    return false;
  }
  ::close(fd);
  ::unlink(probe.c_str());
  return true;
}

}  // namespace

// Exits with 2 for bad options or banks that cannot be loaded, 1 when the store folder or the
// ports fail or the JACK server stops, and 0 after help, version or a stop signal. The box is
// fully set up before the ports open, so the first message already meets the loaded banks.
int main(int argc, char** argv) {
  boxsim::Options options;
  std::string optionError;
  if (!boxsim::ParseOptions(std::vector<std::string>(argv + 1, argv + argc), options, optionError)) {
    std::fprintf(stderr, "knobrig64e-boxsim: %s\nTry 'knobrig64e-boxsim --help'.\n", optionError.c_str());
    return 2;
  }
  if (options.help) {
    std::fputs(kUsage, stdout);
    return 0;
  }
  if (options.version) {
    std::printf("knobrig64e-boxsim %s\n", KNOBRIG_VERSION);
    return 0;
  }
  const int deviceId = options.deviceId;
  const std::string& name = options.name;
  // A copy, unlike its neighbours, because an empty choice is filled in further down.
  std::string api = options.api;
  const std::string& storeDir = options.storeDir;
  const boxsim::Faults& faults = options.faults;
  const std::string& bankNames = options.bankNames;
  const std::vector<std::string>& loads = options.loads;
  const std::vector<std::string>& loadFolders = options.loadFolders;
  timestamps = options.timestamps;

  boxsim::Box box(deviceId, faults, options.replyForm);
  if (!storeDir.empty()) {
    std::string error;
    if (!StoreFolderWritable(storeDir, error)) {
      std::fprintf(stderr, "knobrig64e-boxsim: %s\n", text::ForTerminal(error).c_str());
      return 1;
    }
    // Holds storeDir by reference, which works because `options` is declared before `box` and so
    // outlives it.
    box.SetStore([&storeDir](int bankIndex, const bank::BankImage& image, std::string& line) {
      return StoreBank(storeDir, bankIndex, image, line);
    });
  }
  // Names first, so that banks loaded from files keep theirs.
  if (!bankNames.empty()) boxsim::NameBanks(box, bankNames);
  // Folders go before single files whatever their order on the command line, so a --load replaces
  // the same bank from a --load-folder.
  for (const std::string& folder : loadFolders) {
    std::string error;
    if (!boxsim::LoadBankFolder(box, folder, error)) {
      std::fprintf(stderr, "knobrig64e-boxsim: %s\n", error.c_str());
      return 2;
    }
  }
  for (const std::string& load : loads) {
    if (!LoadBank(load, box)) {
      std::fprintf(stderr, "knobrig64e-boxsim: cannot load %s (want N:FILE, N 1..64)\n", load.c_str());
      return 2;
    }
  }

  if (api.empty()) api = midi::JackServerRunning() ? "jack" : "alsa";

  boxsim::BoxPorts ports;
  std::string error;
  if (!ports.Open(api == "jack", name, error)) {
    std::fprintf(stderr, "knobrig64e-boxsim: no %s MIDI: %s\n", api.c_str(), error.c_str());
    return 1;
  }
  midi::InputQueue& inbox = ports.Input();

  // The handlers do no more than set the flag, since little else is allowed inside a signal
  // handler. The loop sees it at its next pass, at most about 100 ms later when idle.
  std::signal(SIGINT, [](int) { stopping = true; });
  std::signal(SIGTERM, [](int) { stopping = true; });
  // Printed once the ports are open and the handlers are set, so a script can wait for this line
  // before it connects or sends a signal.
  Print("ready: device ID " + std::to_string(deviceId) + ", ports \"" + name + " In:MIDI In\" and \"" + name +
        " Out:MIDI Out\" on " + api);

  // Lives outside the loop because it keeps an unfinished SysEx from one Feed to the next.
  boxsim::MessageSplitter splitter;
  boxsim::Bytes raw;
  while (!stopping) {
    // Asked on each pass before the wait, so a stopped server is noticed even when no message
    // comes in.
    if (ports.ServerStopped()) {
      Print("the JACK server has stopped");
      std::fprintf(stderr, "knobrig64e-boxsim: the JACK server has stopped, and its ports with it\n");
      return 1;
    }
    if (!inbox.WaitUntil(std::chrono::steady_clock::now() + std::chrono::milliseconds(100))) continue;
    // Losses are reported before the next message is handled, so the log shows the gap ahead of
    // what came through after it.
    if (const uint64_t lost = inbox.TakeDropped()) Print("lost " + std::to_string(lost) + " messages");
    if (const uint64_t tooLong = ports.TakeTooLong())
      Print("dropped " + std::to_string(tooLong) + " SysEx message" + (tooLong == 1 ? "" : "s") + " longer than " +
            std::to_string(midi::SysexAssembler::kMaxCollected) + " bytes");
    if (!inbox.Pop(raw)) continue;
    // Kept away from the splitter, which would hand B0 40 7F on as three single bytes and would
    // take the status byte as the end of a SysEx still being collected.
    if (!raw.empty() && raw[0] >= 0x80 && raw[0] < 0xF0) {  // a knob's or button's message, whole
      Print("recv " + boxsim::Describe(raw, boxsim::ShortMessageNote(raw)));
      continue;
    }
    // Feed calls this before it returns, so capturing by reference is enough; one Feed may deliver
    // several messages.
    splitter.Feed(raw.data(), raw.size(), [&](const boxsim::Bytes& m) {
      if (m.size() == 1 || (m[0] & 0xF0) != 0xF0) return;  // short messages were printed above
      // State changes and storing are finished when Handle returns, before the first reply goes
      // out.
      const boxsim::Reaction r = box.Handle(m);
      Print("recv " + boxsim::Describe(m, r.note));
      for (const boxsim::Outgoing& o : r.out) {
        // The pause holds up the whole loop: at 50 ms a 16-block dump takes at least 800 ms,
        // during which new input waits in the queue and a stop signal has no effect until the last
        // block is out.
        if (faults.paceMs > 0) std::this_thread::sleep_for(std::chrono::milliseconds(faults.paceMs));
        // A failed send is logged and the remaining messages are still tried.
        const bool sent = ports.Send(o.bytes.data(), o.bytes.size());
        Print((sent ? "sent " : "could not send ") + boxsim::Describe(o.bytes, o.note));
      }
      // Stands outside the send loop, so the store's result is logged even when a silent box has
      // nothing to send.
      if (!r.storeLine.empty()) Print(r.storeLine);
    });
  }
  return 0;
}
