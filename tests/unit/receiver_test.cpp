/*
 * Feeds byte streams to the SysEx receiver and checks what comes out: log lines, structured
 * replies, blocks added to the collection and requests to take a finished dump over. ReceiverRun
 * plays the application's part: it owns both buffers, passes the input on in pieces of a chosen
 * size and records the callbacks. A table covers short messages and broken streams, with a new run
 * for each case; the separate tests cover clock bytes, cuts at piece borders, full buffers and a
 * collection cleared halfway. A dump is 16 blocks of 265 bytes, 4240 in all.
 */
#include <gtest/gtest.h>

#include <memory>
#include <tuple>
#include <string>
#include <vector>

#include "bank/default_bank.h"
#include "bank/dump_codec.h"
#include "bank/format.h"
#include "transfer/receiver.h"
#include "support/encoded_bank.h"

using Bytes = std::vector<uint8_t>;

namespace {

// Byte 5 of each block holds the device ID in its high nibble and the command in its low one, so
// 0x54 makes a dump sent by device 5 with command 4.
Bytes DefaultDump(int commandByte = 0x04) {
  Bytes d = EncodedDump(bank::DefaultBankImage());
  for (int k = 0; k < 16; ++k) d[265 * k + 5] = static_cast<uint8_t>(commandByte);
  return d;
}

Bytes Cat(std::initializer_list<Bytes> parts) {
  Bytes out;
  for (const Bytes& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

// Byte 7 of the message is 0x05, a value that stands out where the receiver reads the first code.
// With n = 7 there is no data at all, with n = 8 only byte 6.
Bytes Reply(uint8_t command, int n) {  // F0 00 00 7E 45 cmd, n - 7 bytes 0x00, 0x01, ..., F7
  Bytes m = {0xF0, 0x00, 0x00, 0x7E, 0x45, command};
  for (int k = 0; k < n - 7; ++k) m.push_back(static_cast<uint8_t>(k == 1 ? 0x05 : k));
  m.push_back(0xF7);
  return m;
}

// The number counts collected blocks from 1, while the address comes from the block's own number
// at 256 bytes each: block 15 gives 0x0f00.
std::string BlockLine(int number, int block, int bytes = 265, int device = 0) {
  return bank::Format("Received SysEx block #%d from device %02X with %d bytes in Knobrig64E format (@0x%04x)", number,
                      device, bytes, block * 256);
}

// Feeds input through the receiver in pieces and records what it reports.
struct ReceiverRun : transfer::ReceiverEvents {
  // Both buffers outlive a Feed call, so a message cut between two calls goes on in the next. This
  // one gathers the bytes still coming in; the collection takes finished blocks and also holds the
  // receiver's state.
  std::unique_ptr<bank::SysexBuffer> message = std::make_unique<bank::SysexBuffer>();
  std::unique_ptr<bank::SysexBuffer> collection = std::make_unique<bank::SysexBuffer>();
  std::vector<std::string> log;
  std::vector<int> dumpAtBytes;  // collection size at each take-over call
  int changes = 0;

  ReceiverRun() { transfer::ResetReceiverState(*collection); }
  void Log(const std::string& line) override { log.push_back(line); }
  void CollectionChanged() override { ++changes; }
  void DumpComplete() override { dumpAtBytes.push_back(collection->byteCount); }

  // A piece of 0 hands the whole input over in one call. The run is returned so that calls can be
  // chained.
  ReceiverRun& Feed(const Bytes& in, size_t piece = 0) {
    if (piece == 0) piece = in.size() ? in.size() : 1;
    for (size_t at = 0; at < in.size(); at += piece)
      transfer::ReceiveSysex(in.data() + at, std::min(piece, in.size() - at), *message, *collection, *this);
    return *this;
  }
  Bytes Collected() const { return Bytes(collection->data.begin(), collection->data.begin() + collection->byteCount); }
};

const char* const kInvalid = "Received invalid status byte during SysEx transfer --- receiver has been reset!";
const char* const kCorrupted = "Received corrupted data block!";

struct Case {
  std::string name;
  Bytes input;
  std::vector<std::string> log;  // exact lines in order
  int blocks;
  std::vector<int> dumpAtBytes;
};

std::vector<Case> Cases() {
  const Bytes dump = DefaultDump();
  const Bytes block0(dump.begin(), dump.begin() + 265);
  std::vector<std::string> dumpLines;
  for (int k = 0; k < 16; ++k) dumpLines.push_back(BlockLine(k + 1, k));

  std::vector<Case> c;
  c.push_back({"ack_7", Reply(0x0F, 7), {"Received Acknowledge - block upload was successfull"}, 0, {}});
  c.push_back({"ack_9", {0xF0, 0x00, 0x00, 0x7E, 0x45, 0x0F, 0x00, 0x05, 0xF7},
               {"Received Acknowledge Code: 05 - block upload was successfull"}, 0, {}});
  // The longest acknowledge whose codes are listed: the 12 bytes between byte 6 and the F7. One
  // byte more and only the complaint is logged.
  c.push_back({"ack_20", Reply(0x3F, 20),
               {"Received Acknowledge Code: 05 02 03 04 05 06 07 08 09 0A 0B 0C - block upload was successfull"}, 0, {}});
  c.push_back({"ack_21", Reply(0x0F, 21), {"Received strange Acknowledge message with too much bytes!"}, 0, {}});
  c.push_back({"error_7", Reply(0x0E, 7), {"Received Error Response - request failed!"}, 0, {}});
  c.push_back({"error_8", Reply(0x0E, 8), {"Received Error Response - request failed!"}, 0, {}});
  c.push_back({"error_9", Reply(0x0E, 9), {"Received Error Code: 05"}, 0, {}});
  c.push_back({"error_21", Reply(0x0E, 21), {"Received strange Error Response with too much bytes!"}, 0, {}});
  // A message for another device type or manufacturer leaves no trace, neither a log line nor a
  // collected block.
  c.push_back({"other_device_type", {0xF0, 0x00, 0x00, 0x7E, 0x46, 0x04, 0x00, 0x01, 0xF7}, {}, 0, {}});
  c.push_back({"other_manufacturer", {0xF0, 0x43, 0x00, 0x7E, 0x45, 0x04, 0xF7}, {}, 0, {}});
  c.push_back({"command_7", {0xF0, 0x00, 0x00, 0x7E, 0x45, 0x27, 0x09, 0xF7},
               {"Received SysEx block from device 02 with 8 bytes in Knobrig64E format - cmd 07 (not saved)."}, 0, {}});
  c.push_back({"command_6_kept", {0xF0, 0x00, 0x00, 0x7E, 0x45, 0x06, 0x01, 0xF7},
               {"Received SysEx block #1 from device 00 with 8 bytes in Knobrig64E format "}, 1, {}});
  const Bytes dump5 = DefaultDump(0x54);
  c.push_back({"block_device_5", Bytes(dump5.begin(), dump5.begin() + 265),
               {BlockLine(1, 0, 265, 5)}, 1, {}});
  // The last block carries number 15, 0x0F at byte 6, and that asks for the take-over. It comes
  // once, after the block was added: 16 * 265 = 4240.
  c.push_back({"dump", dump, dumpLines, 16, {4240}});
  c.push_back({"clock_between_blocks", Cat({block0, {0xF8}, Bytes(dump.begin() + 265, dump.end())}), dumpLines, 16,
               {4240}});

  // Real-time bytes are passed over, also inside a block: the dump arrives as it was sent.
  Bytes clockInside = dump;
  clockInside.insert(clockInside.begin() + 100, 0xF8);
  c.push_back({"clock_inside_block", clockInside, dumpLines, 16, {4240}});
  c.push_back({"realtime_in_header", {0xF0, 0xFE, 0x00, 0x00, 0xF8, 0x7E, 0x45, 0xFF, 0x0F, 0xFA, 0xF7},
               {"Received Acknowledge - block upload was successfull"}, 0, {}});

  Bytes newStart = Cat({Bytes(block0.begin(), block0.begin() + 100), block0});
  // The F0 that breaks a message does not open a new one, so the complete block behind it is lost
  // as well.
  c.push_back({"f0_before_f7", newStart, {kInvalid, kCorrupted}, 0, {}});
  // Broken before the device type was seen, so only the reset is logged. Once the header has
  // matched that far, a break also reports a corrupted block, as in the next case.
  c.push_back({"f0_in_header", {0xF0, 0x00, 0xF0, 0x00, 0x00, 0x7E, 0x45, 0x0F, 0xF7}, {kInvalid}, 0, {}});
  c.push_back({"status_after_device_type", {0xF0, 0x00, 0x00, 0x7E, 0x45, 0x90, 0x0F, 0xF7}, {kInvalid, kCorrupted}, 0,
               {}});
  c.push_back({"f7_after_device_type", {0xF0, 0x00, 0x00, 0x7E, 0x45, 0xF7}, {kCorrupted}, 0, {}});
  // The 0x90 ends the broken message, and the next F0 is read as a normal start.
  c.push_back({"recovers_after_break", Cat({{0xF0, 0x00, 0x00, 0x7E, 0x45, 0x0F, 0x90}, Reply(0x0F, 7)}),
               {kInvalid, kCorrupted, "Received Acknowledge - block upload was successfull"}, 0, {}});
  // A not-kept message whose byte 6 is 0x0F still asks for the take-over.
  c.push_back({"takeover_on_any_byte6_0f", {0xF0, 0x00, 0x00, 0x7E, 0x45, 0x07, 0x0F, 0xF7},
               {"Received SysEx block from device 00 with 8 bytes in Knobrig64E format - cmd 07 (not saved)."}, 0, {0}});
  return c;
}

class ReceiverTable : public ::testing::TestWithParam<Case> {};

TEST_P(ReceiverTable, LogsCollectsAndTakesOver) {
  const Case& c = GetParam();
  ReceiverRun r;
  r.Feed(c.input);
  EXPECT_EQ(r.log, c.log);
  EXPECT_EQ(r.collection->blockCount, c.blocks);
  EXPECT_EQ(r.dumpAtBytes, c.dumpAtBytes);
  // Broken input must leave the receiver idle too, or the next message would be misread.
  EXPECT_EQ(r.collection->rxState, transfer::kRxIdle);
}

// gtest builds the test names from these, so each case name must be unique and free of spaces and
// punctuation.
INSTANTIATE_TEST_SUITE_P(Receiver, ReceiverTable, ::testing::ValuesIn(Cases()),
                         [](const auto& info) { return info.param.name; });

// A box on a bus with a running clock: F8 inside every block, also where a piece ends or begins.
TEST(Receiver, DumpWithClockBytesIsTakenOver) {
  const Bytes dump = DefaultDump();
  Bytes clocked;
  for (int k = 0; k < 16; ++k) {
    const auto block = dump.begin() + 265 * k;
    // The cut moves 13 bytes further with each block, from offset 7 in block 0 to 202 in block 15,
    // so the clock bytes meet different parts of a block.
    clocked.insert(clocked.end(), block, block + 7 + 13 * k);
    clocked.insert(clocked.end(), {0xF8, 0xF8});
    clocked.insert(clocked.end(), block + 7 + 13 * k, block + 265);
    clocked.push_back(0xF8);
  }
  for (size_t piece : {size_t{0}, size_t{1}, size_t{7}, size_t{100}, size_t{2048}}) {
    ReceiverRun r;
    r.Feed(clocked, piece);
    ASSERT_EQ(r.Collected(), dump) << "piece " << piece;
    ASSERT_EQ(r.dumpAtBytes, std::vector<int>{4240});
    bank::BankImage image;
    EXPECT_TRUE(bank::DecodeDump(r.collection->data.data(), 4240, image).accepted);
  }
  // The clock byte opens the second of two pieces that one block is split into, and ends the first.
  for (const Bytes& tail : {Bytes{0xF8}, Bytes{}}) {
    // The cut at byte 150 lies inside block 0, so the receiver must carry its position over to the
    // second call with clock bytes on one or both sides.
    ReceiverRun r;
    Bytes first(dump.begin(), dump.begin() + 150);
    first.insert(first.end(), tail.begin(), tail.end());
    Bytes second = {0xF8};
    second.insert(second.end(), dump.begin() + 150, dump.end());
    r.Feed(first).Feed(second);
    EXPECT_EQ(r.Collected(), dump);
    EXPECT_TRUE(r.log == (ReceiverRun().Feed(dump).log));
  }
}

TEST(Receiver, RepliesAreReportedWithCommandAndCode) {
  struct Replies : ReceiverRun {
    std::vector<transfer::BoxReply> replies;
    void Reply(const transfer::BoxReply& r) override { replies.push_back(r); }
  } r;
  r.Feed(Cat({{0xF0, 0x00, 0x00, 0x7E, 0x45, 0x3F, 0x04, 0x07, 0xF7},  // block 7 taken
              {0xF0, 0x00, 0x00, 0x7E, 0x45, 0x3E, 0x04, 0x01, 0xF7},  // checksum error
              Reply(0x0F, 7), Reply(0x0E, 8), Reply(0x0E, 21), DefaultDump()}));
  using K = transfer::BoxReply::Kind;
  ASSERT_EQ(r.replies.size(), 5u);
  // The fields are kind, device, byte 6, byte 7 and whether the reply was too long; -1 marks a
  // byte the message did not have. 0x3F splits into device 3 and an acknowledge. The dump at the
  // end adds no reply.
  const std::vector<std::tuple<K, int, int, int, bool>> expected = {
      {K::Acknowledge, 3, 0x04, 0x07, false}, {K::Error, 3, 0x04, 0x01, false}, {K::Acknowledge, 0, -1, -1, false},
      {K::Error, 0, 0x00, -1, false}, {K::Error, 0, 0x00, 0x05, true}};
  for (size_t k = 0; k < expected.size(); ++k) {
    const transfer::BoxReply& got = r.replies[k];
    EXPECT_EQ(std::make_tuple(got.kind, got.deviceId, got.command, got.code, got.oversized), expected[k]) << k;
  }
  EXPECT_EQ(r.log.size(), 5u + 16u);  // each reply is logged as before
}

TEST(Receiver, KeptMessagesAreCopiedWhole) {
  ReceiverRun r;
  const Bytes dump = DefaultDump();
  r.Feed(Cat({Reply(0x0F, 9), dump, Reply(0x0E, 7)}));
  EXPECT_EQ(r.Collected(), dump);
  EXPECT_EQ(r.collection->byteCount, 4240);
  // One change for each kept block; the two replies around the dump add none.
  EXPECT_EQ(r.changes, 16);
}

TEST(Receiver, EveryPieceSizeGivesTheSameResult) {
  const Bytes input = Cat({Reply(0x0F, 9), DefaultDump(0x34), {0xF8}, Reply(0x0E, 9)});
  ReceiverRun whole;
  whole.Feed(input);
  ASSERT_EQ(whole.dumpAtBytes, std::vector<int>{4240});
  // The input has 9 + 4240 + 1 + 9 = 4259 bytes, so even pieces of 2048 cut it twice, and pieces
  // of 1 cut it between all bytes.
  for (size_t piece = 1; piece <= 2048; ++piece) {
    ReceiverRun r;
    r.Feed(input, piece);
    ASSERT_EQ(r.log, whole.log) << "piece " << piece;
    ASSERT_EQ(r.Collected(), whole.Collected()) << "piece " << piece;
    ASSERT_EQ(r.dumpAtBytes, whole.dumpAtBytes) << "piece " << piece;
  }
}

TEST(Receiver, CollectionStopsAtItsCapacity) {
  const Bytes dump = DefaultDump();
  const Bytes block1(dump.begin() + 265, dump.begin() + 530);  // numbered 1: no take-over
  ReceiverRun r;
  // 966 blocks take 255990 bytes. One more would need 256255, beyond the 256000 a buffer holds.
  for (int k = 0; k < 966; ++k) r.Feed(block1);
  EXPECT_EQ(r.collection->blockCount, 966);
  EXPECT_EQ(r.collection->byteCount, 966 * 265);
  r.log.clear();
  r.Feed(block1);
  // The block line comes before the test for room, so it shows number 967 although the count stays
  // at 966.
  EXPECT_EQ(r.log, (std::vector<std::string>{BlockLine(967, 1), "Buffer is full -- block ignored!!!"}));
  EXPECT_EQ(r.collection->blockCount, 966);
  // The take-over test still runs for an ignored block.
  r.Feed(Bytes(dump.end() - 265, dump.end()));
  EXPECT_EQ(r.dumpAtBytes, std::vector<int>{966 * 265});
}

TEST(Receiver, OverlongMessageKeepsItsFirstBytes) {
  Bytes m = {0xF0, 0x00, 0x00, 0x7E, 0x45, 0x07, 0x01};
  m.resize(300000, 0x11);
  m.push_back(0xF7);
  ReceiverRun r;
  r.Feed(m, 2048);
  // Of the 300001 bytes sent, storing stops at 256000, yet the F7 still ends the message and it is
  // reported with the stored length.
  EXPECT_EQ(r.log, std::vector<std::string>{
                       "Received SysEx block from device 00 with 256000 bytes in Knobrig64E format - cmd 07 (not saved)."});
  EXPECT_EQ(r.message->byteCount, 0);
}

TEST(Receiver, ResettingTheCollectionLetsAMessageInProgressGoOn) {
  const Bytes dump = DefaultDump();
  ReceiverRun r;
  // Block 0 is finished here and 135 bytes of block 1 wait in the message buffer. Clearing the
  // collection's two counts touches neither these bytes nor the receiver's state, so block 1
  // completes and becomes the first of the 15 collected.
  r.Feed(Bytes(dump.begin(), dump.begin() + 400));
  r.collection->byteCount = r.collection->blockCount = 0;  // what a click on a counter does
  r.Feed(Bytes(dump.begin() + 400, dump.end()));
  EXPECT_EQ(r.collection->blockCount, 15);
  EXPECT_EQ(r.Collected(), Bytes(dump.begin() + 265, dump.end()));
}

}  // namespace
