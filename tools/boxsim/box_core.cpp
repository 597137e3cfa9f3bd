/*
 * Plays the device's side of the SysEx conversation over banks held in memory, with no MIDI input
 * or output of its own. Handle takes one whole message, checks its header and device ID, then
 * changes the current bank, sends that bank as a dump or takes in one block of an upload. It
 * returns a Reaction with the log text and the messages to send. Between calls current_ and
 * expectedBlock_ carry the conversation on: upload blocks must come in order from 0, and they
 * gather in incoming_ until the last one puts the bank in place.
 */
#include "box_core.h"

#include <cstdlib>

#include "bank/default_bank.h"
#include "bank/dump_codec.h"
#include "bank/format.h"
#include "bank/sysex_protocol.h"

namespace boxsim {

namespace {

using sysex::kHeader;

// Seven bytes are the shortest message with a command: five of header, the command byte and F7.
// The length test comes first, so that back() and the indexing below never reach past a shorter
// message.
bool HasHeader(const Bytes& m) {
  if (m.size() < 7 || m.back() != sysex::kEnd) return false;
  for (int k = 0; k < sysex::kHeaderSize; ++k)
    if (m[static_cast<size_t>(k)] != kHeader[k]) return false;
  return m[sysex::kCommandIndex] < 0x80;
}

}  // namespace

// The ID is masked to three bits, so 9 becomes 1.
Box::Box(int deviceId, Faults faults, ReplyForm form)
    : deviceId_(deviceId & 7), faults_(faults), form_(form), banks_(kBanks, bank::DefaultBankImage()) {}

Bytes Box::Reply(uint8_t command, uint8_t answered, uint8_t value) const {
  const uint8_t byte6 = form_ == ReplyForm::Command ? answered : 0x00;
  return {kHeader[0], kHeader[1], kHeader[2], kHeader[3], kHeader[4], sysex::CommandByte(deviceId_, command),
          byte6, value, sysex::kEnd};
}

// A refusal also ends the upload in progress: the sender has to begin again at block 0. What
// incoming_ already holds is overwritten by the next try.
void Box::Refuse(Reaction& r, uint8_t answered, uint8_t code, const std::string& why) {
  r.note += ": " + why;
  expectedBlock_ = 0;
  r.out.push_back({Reply(sysex::kErrorReply, answered, code), bank::Format("error reply %02X", code)});
}

std::vector<Outgoing> Box::Dump() const {
  std::vector<Outgoing> out;
  const bank::BankImage& image = banks_[static_cast<size_t>(current_)];
  Faults f = faults_;
  // Works on the copy, so that a dump of another bank goes out whole and faults_ still applies
  // when the fault bank's turn comes.
  if (f.faultBank >= 0 && f.faultBank != current_) f.badChecksumBlock = f.missingBlock = f.swappedBlock = f.strayStatusBlock = -1;
  for (int n = 0; n < sysex::kDumpBlocks; ++n) {
    Bytes b(kHeader, kHeader + sysex::kHeaderSize);
    b.push_back(sysex::CommandByte(deviceId_, sysex::kNumberedDump));
    b.push_back(static_cast<uint8_t>(n));
    const uint8_t* data = image.bytes.data() + 256 * n;
    b.insert(b.end(), data, data + 256);
    uint8_t sum = bank::BlockChecksum(n, data);
    // The mask keeps the wrong sum a data byte: 7F becomes 00, not 80, which would read as a
    // status byte.
    if (n == f.badChecksumBlock) sum = static_cast<uint8_t>((sum + 1) & 0x7F);
    b.push_back(sum);
    b.push_back(sysex::kEnd);
    // Goes in before data byte 100, at index 107, after the checksum was computed; the message
    // grows by one byte.
    if (n == f.strayStatusBlock) b.insert(b.begin() + sysex::kBlockNumberIndex + 1 + 100, 0x90);
    if (n == f.missingBlock) continue;
    out.push_back({std::move(b), bank::Format("dump block %d of bank #%d", n, current_ + 1)});
  }
  // Looks for the block number inside the message, since a missing block shifts the positions. The
  // last message has no follower, so asking for block 15 changes nothing.
  for (size_t k = 0; k + 1 < out.size(); ++k) {
    if (out[k].bytes[sysex::kBlockNumberIndex] == f.swappedBlock) {
      std::swap(out[k], out[k + 1]);
      break;
    }
  }
  return out;
}

Reaction Box::Handle(const Bytes& m) {
  Reaction r;
  if (!HasHeader(m)) {
    r.note = m.size() > 1 && m[0] == sysex::kStart && m.back() != sysex::kEnd ? "broken message, ignored" : "not for a Knobrig64E";
    return r;
  }
  const int id = sysex::DeviceIdOf(m[sysex::kCommandIndex]);
  const int command = sysex::CommandOf(m[sysex::kCommandIndex]);
  if (id != deviceId_ && !faults_.anyDeviceId) {
    r.note = bank::Format("for device %d, ignored", id);
    return r;
  }
  switch (command) {
    case sysex::kBankChange: {
      // A wrong length becomes -1, which takes the same refusal as a number past 63.
      const int wanted = m.size() == 8 ? m[sysex::kDataIndex] : -1;
      r.note = bank::Format("bank change request to bank #%d", wanted + 1);
      if (wanted < 0 || wanted >= kBanks) {
        Refuse(r, sysex::kBankChange, kErrBankNumber, "no such bank");
        break;
      }
      current_ = wanted;
      expectedBlock_ = 0;
      r.out.push_back({Reply(sysex::kAcknowledge, sysex::kBankChange, static_cast<uint8_t>(wanted)), "acknowledge"});
      break;
    }
    case sysex::kDumpRequest:
      r.note = bank::Format("dump request for bank #%d", current_ + 1);
      r.out = Dump();
      break;
    case sysex::kNumberedDump: {
      if (m.size() != bank::kBlockSize) {
        r.note = bank::Format("dump block of %zu bytes", m.size());
        Refuse(r, sysex::kNumberedDump, kErrBlockLength, "wrong length");
        break;
      }
      const int n = m[sysex::kBlockNumberIndex];
      r.note = bank::Format("dump block %d", n);
      if (n != expectedBlock_) {
        Refuse(r, sysex::kNumberedDump, kErrBlockOrder, bank::Format("expected block %d", expectedBlock_));
        break;
      }
      if (bank::BlockChecksum(n, m.data() + 7) != m[263] || n == faults_.refusedBlock) {
        Refuse(r, sysex::kNumberedDump, kErrChecksum, "checksum mismatch");
        break;
      }
      // The order check above has tied n to 0..15, so the copy stays inside the image: block 3
      // fills bytes 768 to 1023.
      std::copy(m.begin() + 7, m.begin() + 263, incoming_.bytes.begin() + 256 * n);
      if (n + 1 == sysex::kDumpBlocks) {
        // The last block is acknowledged only once the bank is kept; a box that cannot keep it says so.
        if (store_ && !store_(current_, incoming_, r.storeLine)) {
          Refuse(r, sysex::kNumberedDump, kErrNotStored, bank::Format("bank #%d not stored", current_ + 1));
          break;
        }
        banks_[static_cast<size_t>(current_)] = incoming_;
        r.storedBank = current_;
        expectedBlock_ = 0;
        r.note += bank::Format(", bank #%d stored", current_ + 1);
      } else {
        ++expectedBlock_;
      }
      r.out.push_back({Reply(sysex::kAcknowledge, sysex::kNumberedDump, static_cast<uint8_t>(n)), "acknowledge"});
      break;
    }
    default:
      r.note = bank::Format("command %X, ignored", command);
      break;
  }
  // Cleared only here, after the work is done: a silent box still changes banks and stores
  // uploads, and its note still reaches the log.
  if (faults_.silent) r.out.clear();
  return r;
}

std::string Describe(const Bytes& m, const std::string& note) {
  std::string hex;
  // Nine-byte replies are shown whole; a 265-byte dump block shows its first eight bytes and the
  // closing F7.
  const size_t shown = m.size() <= 12 ? m.size() : 8;
  for (size_t k = 0; k < shown; ++k) hex += bank::Format("%s%02X", k ? " " : "", m[k]);
  if (shown < m.size()) hex += bank::Format(" ... %02X", m.back());
  return bank::Format("%s (%zu bytes) %s", hex.c_str(), m.size(), note.c_str());
}

std::string ShortMessageNote(const Bytes& m) {
  static const char* const kKinds[8] = {"note off",       "note on",        "aftertouch", "controller",
                                        "program change", "channel pressure", "pitch bend", "system"};
  if (m.empty() || m[0] < 0x80) return "stray data";
  // The three bits below the status bit pick the name: B3 gives 3, a controller, and its low half
  // gives channel 4.
  const int kind = (m[0] >> 4) & 0x07;
  if (kind == 7) return "system message, no answer";
  return bank::Format("%s on channel %d, no answer", kKinds[kind], (m[0] & 0x0F) + 1);
}

bool ParseBlock(const std::string& text, int& block) {
  char* end = nullptr;
  const long v = std::strtol(text.c_str(), &end, 10);
  // An empty text needs its own test, because strtol then stops at the terminator just as it does
  // after a good number. `block` is left alone on failure.
  if (text.empty() || *end != '\0' || v < 0 || v > 15) return false;
  block = static_cast<int>(v);
  return true;
}

}  // namespace boxsim
