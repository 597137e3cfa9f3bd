/*
 * Converts between a bank image and its SysEx dump. Decoding reads the bytes through a state
 * machine that accepts two forms, 16 numbered blocks of 256 bytes with checksums or one single
 * dump of 4096 bytes, and collects the data in a scratch image. After an error reading goes on, so
 * one pass can report several; the caller's image changes just when there was none. DecodeDump
 * keeps its last input and result for repeated calls. Encoding writes the numbered form.
 */
#include "dump_codec.h"

#include <cstring>

#include "format.h"
#include "repeated_lines.h"
#include "sysex_protocol.h"

namespace bank {

namespace {

// A single dump skips BlockNumber and Checksum: it goes from Command to Data and from there to
// End.
enum class State { Idle, AfterStart, AfterZero, AfterZeros, AfterManufacturer, Command, BlockNumber, Data, Checksum, End };

const std::string kSurplusLine =
    "ERROR: internal desaster - mismatch in data dump size - check the sysex structure defined in Unit1!";

// The kinds of the lines the decoder repeats: a collection of many dumps gives thousands.
constexpr std::string_view kOrderKind = "block order";
constexpr std::string_view kChecksumKind = "checksum";
constexpr std::string_view kIncompleteKind = "block not complete";

DecodeResult Decode(const uint8_t* data, size_t size, BankImage& image);

// The receiver decodes its whole collection at each dump's last block; once the collection is
// full it stays the same, and dumps back to back would decode the same bytes again and again.
struct LastDecode {
  std::vector<uint8_t> input;
  DecodeResult result;
  BankImage image;
  bool valid = false;
};

}  // namespace

uint8_t BlockChecksum(int blockNumber, const uint8_t* data256) {
  // The number, the data and the checksum add up to a multiple of 128: block 2 with data summing
  // to 300 gives 302, and 302 + 0x52 is 384.
  int sum = blockNumber;
  for (int i = 0; i < 256; ++i) sum += data256[i];
  return static_cast<uint8_t>(-sum & 0x7F);
}

DecodeResult DecodeDump(const uint8_t* data, size_t size, BankImage& image) {
  thread_local LastDecode last;
  if (!last.valid || last.input.size() != size || (size && std::memcmp(last.input.data(), data, size) != 0)) {
    // Held false during the decode, so an exception halfway leaves no entry that would match.
    last.valid = false;
    last.input.assign(data, data + size);
    last.result = Decode(data, size, last.image);
    last.valid = true;
  }
  // A refused dump leaves the caller's image as it was, also when the answer comes from the stored
  // result.
  if (last.result.accepted) image = last.image;
  return last.result;
}

namespace {

DecodeResult Decode(const uint8_t* data, size_t size, BankImage& image) {
  DecodeResult r;
  RepeatedLines repeats;
  long long surplus = 0;  // surplus bytes not logged yet: one line each, and nothing in between
  auto log = [&](std::string_view kind, const std::string& line) {
    // Surplus lines still waiting are written first, to keep the log in input order.
    repeats.Add(kSurplusLine, kSurplusLine, r.log, surplus);
    surplus = 0;
    repeats.Add(kind, line, r.log);
  };
  BankImage scratch;
  State state = State::Idle;
  bool single = false;
  int stored = 0;
  int blockBytes = 0;
  int blocks = 0;
  int blockNumber = 0;
  uint8_t checksum = 0;
  bool error = false;

  for (size_t k = 0; k < size; ++k) {
    const uint8_t b = data[k];
    switch (state) {
      case State::Idle:
        if (b == sysex::kHeader[0]) state = State::AfterStart;
        break;
      case State::AfterStart:
        state = b == sysex::kHeader[1] ? State::AfterZero : State::Idle;
        break;
      case State::AfterZero:
        state = b == sysex::kHeader[2] ? State::AfterZeros : State::Idle;
        break;
      case State::AfterZeros:
        state = b == sysex::kHeader[3] ? State::AfterManufacturer : State::Idle;
        break;
      case State::AfterManufacturer:
        state = b == sysex::kHeader[4] ? State::Command : State::Idle;
        break;
      case State::Command:
        if (sysex::CommandOf(b) == sysex::kSingleDump) {
          single = true;
          blockNumber = 0;
          blockBytes = 0;
          state = State::Data;
        } else if (sysex::CommandOf(b) == sysex::kNumberedDump) {
          single = false;
          state = State::BlockNumber;
        } else {
          state = State::Idle;
        }
        break;
      case State::BlockNumber:
        blockNumber = b;
        // blocks counts finished blocks from 0, so it is also the number due next: a dump that
        // starts with number 2 logs actual #3, expected #1.
        if (b != blocks) {
          log(kOrderKind, Format("ERROR: wrong block or wrong order of blocks (actual: #%d, expected: #%d)", b + 1,
                                 blocks + 1));
          error = true;
        }
        blockBytes = 0;
        checksum = b;
        state = State::Data;
        break;
      case State::Data:
        // Bit 7 marks a MIDI status byte, which cuts the block off: it is not counted in blocks,
        // and the bytes it stored are not taken back.
        if (b >= 0x80) {
          state = State::Idle;
          break;
        }
        // Wrapping at 256 does no harm, as the comparison uses the low 7 bits.
        checksum = static_cast<uint8_t>(checksum + b);
        if (stored < kImageSize) {
          // Bytes are placed by arrival, not by block number; a block out of turn has already set
          // error.
          scratch.bytes[stored++] = b;
        } else {
          ++surplus;
          error = true;
        }
        ++blockBytes;
        if (single && blockBytes == kImageSize) state = State::End;
        if (!single && blockBytes == 256) state = State::Checksum;
        break;
      case State::Checksum: {
        uint8_t expected = static_cast<uint8_t>(-checksum & 0x7F);
        if (b != expected) {
          log(kChecksumKind, Format("ERROR: checksum mismatch in block #%d (actual: %02X, expected: %02X)",
                                    blockNumber + 1, b, expected));
          error = true;
        }
        state = State::End;
        break;
      }
      case State::End:
        if (b == sysex::kEnd) {
          ++blocks;
        } else {
          log(kIncompleteKind, Format("ERROR: block #%d not complete!", blockNumber + 1));
          error = true;
        }
        state = State::Idle;
        break;
    }
  }

  repeats.Add(kSurplusLine, kSurplusLine, r.log, surplus);
  repeats.End(r.log);
  if (stored != kImageSize) {
    r.log.push_back(Format("ERROR: dump not complete, got only %d bytes (expected %d bytes)!", stored, kImageSize));
    error = true;
  }
  // Input without a dump counts as numbered: empty input reports 0 of 4096 bytes and 0 of 16
  // blocks.
  const int expectedBlocks = single ? 1 : 16;
  if (blocks != expectedBlocks) {
    r.log.push_back(
        Format("ERROR: dump not complete, got only %d blocks (expected %d blocks)!", blocks, expectedBlocks));
    error = true;
  }
  r.blocks = blocks;
  r.singleForm = single;
  if (error) {
    r.log.push_back("ERROR: Dump data not taken due to previous error(s)!");
    return r;
  }
  FixNoteOffStatuses(scratch);
  image = scratch;
  r.accepted = true;
  return r;
}

}  // namespace

int EncodeDump(const BankImage& image, SysexBuffer& out, std::vector<std::string>& log) {
  int o = 0;
  for (int n = 0; n < 16; ++n) {
    for (uint8_t h : sysex::kHeader) out.data[o++] = h;
    out.data[o++] = sysex::CommandByte(0, sysex::kNumberedDump);
    out.data[o++] = static_cast<uint8_t>(n);
    // Copied without a mask, so the image must hold bytes below 0x80: Decode gives up a block at
    // the first higher one.
    const uint8_t* block = image.bytes.data() + 256 * n;
    for (int i = 0; i < 256; ++i) out.data[o++] = block[i];
    out.data[o++] = BlockChecksum(n, block);
    out.data[o++] = sysex::kEnd;
  }
  out.blockCount = 16;
  out.byteCount = o;
  if (o != kNumberedDumpSize) {
    log.push_back(Format("Internal Error in RecordToDump - tried to send %d bytes!", o));
    return 1;
  }
  return 0;
}

}  // namespace bank
