/*
 * Tests the parts of a transfer one at a time, from the request messages and the search for block
 * ends to the upload, the status line and the JACK probe. An upload takes a filled buffer in Start
 * and then hands out one block per Tick until it reports finished. No clock is involved, so the
 * ticks simply follow each other.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "bank/default_bank.h"
#include "bank/dump_codec.h"
#include "bank/format.h"
#include "platform/jack_probe_core.h"
#include "platform/midi_message_core.h"
#include "transfer/requests.h"
#include "transfer/sender.h"
#include "transfer/transfer_status.h"
#include "support/encoded_bank.h"

using Bytes = std::vector<uint8_t>;

namespace {

template <size_t N>
Bytes B(const std::array<uint8_t, N>& a) {
  return Bytes(a.begin(), a.end());
}

TEST(Requests, BytesAndLogTexts) {
  // The device ID goes into the high nibble of the sixth byte and the command 8 into the low one,
  // so ID 3 gives 38. Banks count from 1 for the caller and from 0 in the message: bank 10 is sent
  // as 09.
  EXPECT_EQ(B(transfer::BankChangeRequest(0x45, 3, transfer::BankByte(10))),
            (Bytes{0xF0, 0x00, 0x00, 0x7E, 0x45, 0x38, 0x09, 0xF7}));
  EXPECT_EQ(B(transfer::BankChangeRequest(0x45, 5, transfer::BankByte(10))),
            (Bytes{0xF0, 0x00, 0x00, 0x7E, 0x45, 0x58, 0x09, 0xF7}));
  EXPECT_EQ(B(transfer::BankChangeRequest(0x45, 0, transfer::BankByte(1)))[6], 0x00);
  EXPECT_EQ(B(transfer::BankChangeRequest(0x45, 7, transfer::BankByte(64)))[6], 0x3F);
  EXPECT_EQ(B(transfer::BankChangeRequest(0x12, 0, 0))[4], 0x12);  // the caller's type
  EXPECT_EQ(B(transfer::DumpRequest(3)), (Bytes{0xF0, 0x00, 0x00, 0x7E, 0x45, 0x35, 0xF7}));
  EXPECT_EQ(transfer::BankChangeLogText(0x45, 3, 9), "Requested Knobrig64E Bank Change to #10 from Device ID 03");
  EXPECT_EQ(transfer::BankChangeLogText(0x12, 0, 63), "Requested unknown Bank Change to #64 from Device ID 00");
  EXPECT_EQ(transfer::DumpRequestLogText(3), "Requested Knobrig64E Bank from Device ID 03");
}

// Owns a buffer that starts with the given bytes. A count of -1 means as many as were given;
// another count can cut the data short or reach past it. The bytes must fit, since std::copy
// doesn't check.
struct Buf {
  std::unique_ptr<bank::SysexBuffer> b = std::make_unique<bank::SysexBuffer>();
  Buf(const Bytes& bytes, int count = -1) {
    std::copy(bytes.begin(), bytes.end(), b->data.begin());
    b->byteCount = count < 0 ? static_cast<int>(bytes.size()) : count;
  }
};

TEST(FindBlockEnd, Cases) {
  Buf two({0xF0, 0x01, 0xF7, 0xF0, 0x02, 0x03, 0xF7});
  // The result is the index just after the F7, which is also where the next block starts: an F7 at
  // index 2 gives 3. A real end is at least 1, so 0 is free to mean that none was found.
  EXPECT_EQ(transfer::FindBlockEnd(*two.b, 0), 3);
  EXPECT_EQ(transfer::FindBlockEnd(*two.b, 3), 7);
  EXPECT_EQ(transfer::FindBlockEnd(*two.b, 7), 0);  // nothing beyond: the zeros run to the end
  Buf cut({0xF0, 0x01, 0xF7}, 2);
  EXPECT_EQ(transfer::FindBlockEnd(*cut.b, 0), 0);  // F7 past the byte count
  Buf last({}, bank::kSysexBufferCapacity);
  last.b->data[bank::kSysexBufferCapacity - 1] = 0xF7;
  EXPECT_EQ(transfer::FindBlockEnd(*last.b, 5), bank::kSysexBufferCapacity);
  EXPECT_EQ(transfer::FindBlockEnd(*last.b, bank::kSysexBufferCapacity), 0);
  EXPECT_EQ(transfer::FindBlockEnd(*last.b, -1), 0);
}

TEST(Upload, SixteenBlocksWithTheDeviceIdAndCountdown) {
  auto send = EncodedBuffer(bank::DefaultBankImage());
  transfer::Upload up;
  up.Start(*send);
  EXPECT_EQ(send->blocksToSend, 16);
  EXPECT_EQ(up.BlocksTotal(), 16);
  for (int k = 0; k < 16; ++k) {
    EXPECT_EQ(up.BlocksSent(), k);
    const transfer::UploadTick t = up.Tick(5, *send);
    ASSERT_NE(t.message, nullptr);
    EXPECT_EQ(t.length, 265);
    EXPECT_EQ(t.message[5], 0x54);
    EXPECT_EQ(t.message[6], k);
    EXPECT_EQ(t.log, bank::Format("Sent 265 bytes to Knobrig64E with device ID 05 (@0x%04x)", k * 256));
    EXPECT_EQ(send->data[265 * k + 5], 0x54);  // also in the send buffer
    EXPECT_TRUE(t.countersChanged);
    // The counters run down to 265 bytes and 1 block after the fifteenth tick; the sixteenth puts
    // them back to the full 4240 and 16 instead of 0.
    EXPECT_EQ(t.bytesToSend, k == 15 ? 4240 : 4240 - 265 * (k + 1));
    EXPECT_EQ(t.blocksToSend, k == 15 ? 16 : 15 - k);
    EXPECT_EQ(t.finished, k == 15);
  }
  EXPECT_FALSE(up.Active());
  EXPECT_EQ(up.BlocksSent(), 16);
}

TEST(Upload, BlocksComeFromTheBankItStartedWith) {
  auto send = EncodedBuffer(bank::DefaultBankImage());
  const Bytes original(send->data.begin(), send->data.begin() + 4240);
  transfer::Upload up;
  up.Start(*send);
  up.Tick(2, *send);
  bank::BankImage other = bank::DefaultBankImage();
  // One changed bit tells the two dumps apart. The log texts put address 0x0300 in block 3, which
  // is still to be sent when the bank is swapped.
  other.bytes[0x300] ^= 0x01;
  *send = *EncodedBuffer(other);  // a bank taken over mid-upload
  const Bytes replaced(send->data.begin(), send->data.begin() + 4240);
  for (int k = 1; k < 16; ++k) {
    const transfer::UploadTick t = up.Tick(2, *send);
    Bytes expected(original.begin() + 265 * k, original.begin() + 265 * (k + 1));
    expected[5] = 0x24;
    ASSERT_EQ(Bytes(t.message, t.message + t.length), expected) << k;
  }
  EXPECT_EQ(Bytes(send->data.begin(), send->data.begin() + 4240), replaced);  // the new bank untouched
}

TEST(Upload, EndsWhereNoBlockEndIsFound) {
  Buf odd({0xF0, 0x01, 0xF7, 0xF0, 0x02});  // a message, then one without its F7
  odd.b->blockCount = 3;
  transfer::Upload up;
  up.Start(*odd.b);
  transfer::UploadTick t = up.Tick(7, *odd.b);
  EXPECT_EQ(t.length, 3);
  EXPECT_EQ(t.log, "Sent 3 bytes to unknown with device ID 07");
  EXPECT_EQ(odd.b->data[3], 0xF0);  // a short message keeps the bytes after it
  EXPECT_FALSE(t.finished);
  t = up.Tick(7, *odd.b);
  // This closing tick carries no message, so a caller has to check the pointer even when finished
  // is set. The counters still return to their starting values, 5 and 3.
  EXPECT_EQ(t.message, nullptr);
  EXPECT_TRUE(t.finished);
  EXPECT_EQ(t.bytesToSend, 5);
  EXPECT_EQ(t.blocksToSend, 3);
}

TEST(Upload, SingleBlockDumpLogsWithoutAddress) {
  Bytes single = {0xF0, 0x00, 0x00, 0x7E, 0x45, 0x02};
  single.resize(4102, 0x00);
  single.push_back(0xF7);
  Buf b(single);
  b.b->blockCount = 1;
  transfer::Upload up;
  up.Start(*b.b);
  const transfer::UploadTick t = up.Tick(1, *b.b);
  EXPECT_EQ(t.log, "Sent 4103 bytes to Knobrig64E with device ID 01");
  EXPECT_EQ(t.message[5], 0x12);
  EXPECT_TRUE(t.finished);
}

struct StatusCase {
  transfer::PortState ports;
  std::string text;
  transfer::StatusColour colour;
  bool buttons;
  bool lists;
};

TEST(TransferStatus, FirstMatchingRowWins) {
  using C = transfer::StatusColour;
  // Several conditions hold at once in the first rows, which pins down the order of the checks:
  // input before output, ports before sending. Rows with five values leave the last two flags at
  // their defaults; the final row shows that these don't matter while both ports are selected.
  const std::vector<StatusCase> cases = {
      {{false, true, false, true, true}, "No MIDI IN Port Selected", C::Red, false, true},
      {{true, true, false, false, true}, "MIDI IN Port not ready!", C::Red, false, true},
      {{true, false, false, true, true}, "No MIDI OUT Port Selected", C::Red, false, true},
      {{true, false, true, true, true}, "MIDI OUT Port not ready!", C::Red, false, true},
      {{true, false, true, false, true}, "Sending SysEx Data", C::Blue, false, false},
      {{true, false, true, false, false}, "Ready for data transfer", C::Teal, true, true},
      // A chosen port that vanished at a rescan, "None" shown since.
      {{false, false, true, false, false, true, true}, "MIDI IN Port not found!", C::Red, false, true},
      {{true, false, false, false, false, false, true}, "MIDI OUT Port not found!", C::Red, false, true},
      {{true, false, true, false, false, true, true}, "Ready for data transfer", C::Teal, true, true},
  };
  for (const StatusCase& c : cases) {
    const transfer::TransferStatus s = transfer::StatusFor(c.ports);
    EXPECT_EQ(s.text, c.text);
    EXPECT_EQ(s.colour, c.colour) << c.text;
    EXPECT_EQ(s.transferButtonsEnabled, c.buttons) << c.text;
    EXPECT_EQ(s.portListsEnabled, c.lists) << c.text;
  }
}

TEST(ShortMessages, LengthByStatus) {
  // Zero means that the value starts no short message: F0 and F7 belong to SysEx, 40 is a data
  // byte and 100 doesn't fit in a byte.
  const std::vector<std::pair<int, int>> cases = {{0x90, 3}, {0x80, 3}, {0xB5, 3}, {0xE0, 3}, {0xC3, 2}, {0xD0, 2},
                                                  {0xF1, 2}, {0xF2, 3}, {0xF3, 2}, {0xF6, 1}, {0xF8, 1}, {0xFF, 1},
                                                  {0xF0, 0}, {0xF7, 0}, {0x40, 0}, {0x100, 0}};
  for (auto [status, n] : cases) EXPECT_EQ(midi::ShortMessageLength(status), n) << status;
}

}  // namespace

namespace {

TEST(JackProbe, NoSuchServer) {
  const char* old = std::getenv("JACK_DEFAULT_SERVER");
  // Copied because setenv may invalidate the string getenv returned; afterwards the pointer only
  // tells whether the variable was set.
  const std::string saved = old ? old : "";
  setenv("JACK_DEFAULT_SERVER", "knobrig-no-such-server", 1);
  // EXPECT, not ASSERT: the variable has to be put back below even when this fails, or later tests
  // in the process would see the made-up server name.
  EXPECT_FALSE(midi::JackServerRunning());
  if (old) setenv("JACK_DEFAULT_SERVER", saved.c_str(), 1);
  else unsetenv("JACK_DEFAULT_SERVER");
}

}  // namespace
