#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "bank/bank_image.h"
#include "bank/sysex_protocol.h"

namespace boxsim {

using Bytes = std::vector<uint8_t>;

// Faults the simulated box can be told to make in the dumps it sends, or in its manners.
struct Faults {
  int badChecksumBlock = -1;   // this block's checksum is off by one
  int missingBlock = -1;       // this block is never sent
  int swappedBlock = -1;       // this block is sent after the one that follows it
  int strayStatusBlock = -1;   // a note-on status byte breaks into this block's data
  int refusedBlock = -1;       // an upload's block of this number is answered with a checksum error
  bool silent = false;         // answers nothing at all
  bool anyDeviceId = false;    // takes messages for every device ID as its own, and answers with its own
  int paceMs = 0;              // waits this long before each message it sends
  int faultBank = -1;          // the dump faults above only in this bank's dumps (0..63); -1: in every bank
};

// How the box lays out its nine-byte replies, F0 00 00 7E 45 nF/nE b6 b7 F7. Plain: byte 6 is 00 and
// byte 7 what is answered (the block number, the bank) or the error code. Command: byte 6 names the
// command answered (08 bank change, 04 dump block) and byte 7 is as in the plain form.
enum class ReplyForm { Plain, Command };

// Error codes the box puts into byte 7 of an error reply.
enum ErrorCode : uint8_t {
  kErrChecksum = 0x01,
  kErrBlockOrder = 0x02,
  kErrBlockLength = 0x03,
  kErrBankNumber = 0x04,
  kErrNotStored = 0x05,  // the last block of an upload came, but the bank could not be kept
};

struct Outgoing {
  Bytes bytes;
  std::string note;  // what it is, for the box's own log
};

// What the box did with one message.
struct Reaction {
  std::string note;            // what the message was taken for
  std::vector<Outgoing> out;   // messages to send, in order
  int storedBank = -1;         // bank (0..63) stored by this message, if any
  std::string storeLine;       // what the store said about it, for the box's log
};

// Keeps an uploaded bank (0..63) beyond the box's memory, as a file; false when it could not, with
// `line` saying why (and what it did in either case).
using BankStore = std::function<bool(int bank, const bank::BankImage& image, std::string& line)>;

// A Knobrig64E as its SysEx partner sees it: 64 banks, the current one, an upload in progress.
class Box {
 public:
  static constexpr int kBanks = 64;

  Box(int deviceId, Faults faults, ReplyForm form = ReplyForm::Plain);

  Reaction Handle(const Bytes& message);

  int CurrentBank() const { return current_; }
  const bank::BankImage& Bank(int i) const { return banks_[static_cast<size_t>(i)]; }
  void SetBank(int i, const bank::BankImage& image) { banks_[static_cast<size_t>(i)] = image; }
  int DeviceId() const { return deviceId_; }
  void SetStore(BankStore store) { store_ = std::move(store); }

 private:
  Bytes Reply(uint8_t command, uint8_t answered, uint8_t value) const;
  std::vector<Outgoing> Dump() const;
  void Refuse(Reaction& r, uint8_t answered, uint8_t code, const std::string& why);

  int deviceId_;
  Faults faults_;
  ReplyForm form_;
  BankStore store_;
  std::vector<bank::BankImage> banks_;
  int current_ = 0;
  int expectedBlock_ = 0;  // next block of an upload
  bank::BankImage incoming_{};
};

// Cuts a MIDI byte stream into whole messages: SysEx from F0 to F7, a broken one (a status byte
// before its F7) delivered as it stands; real-time bytes are dropped, other bytes pass singly.
class MessageSplitter {
 public:
  template <typename Sink>
  void Feed(const uint8_t* bytes, size_t n, Sink&& sink) {
    for (size_t i = 0; i < n; ++i) {
      const uint8_t c = bytes[i];
      if (sysex::IsRealTime(c)) continue;
      if (inSysex_) {
        if (c < 0x80 || c == sysex::kEnd) {
          pending_.push_back(c);
          if (c == sysex::kEnd) {
            inSysex_ = false;
            sink(pending_);
            pending_.clear();
          }
          continue;
        }
        pending_.push_back(c);  // the breaking status byte shows how the message ended
        inSysex_ = false;
        sink(pending_);
        pending_.clear();
        if (c != sysex::kStart) continue;
      }
      if (c == sysex::kStart) {
        inSysex_ = true;
        pending_.assign(1, c);
      } else {
        sink(Bytes{c});
      }
    }
  }

 private:
  bool inSysex_ = false;
  Bytes pending_;
};

// One line about a message: its first bytes in hex, its length, and what it is.
std::string Describe(const Bytes& message, const std::string& note);

// What a short message (a knob's controller, a button's note) is, for the box's own log: the box
// takes it without an answer.
std::string ShortMessageNote(const Bytes& message);

// Parses a fault option's block number (0..15).
bool ParseBlock(const std::string& text, int& block);

}  // namespace boxsim
