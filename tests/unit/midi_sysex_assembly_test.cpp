#include "platform/midi_sysex_assembly_core.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "bank/default_bank.h"
#include "bank/dump_codec.h"
#include "platform/midi_input_queue.h"
#include "platform/midi_message_core.h"
#include "support/encoded_bank.h"
#include "transfer/receiver.h"

namespace {

using midi::InputQueue;
using midi::SysexAssembler;
using Bytes = std::vector<uint8_t>;
using Events = std::vector<Bytes>;

constexpr size_t kMax = SysexAssembler::kMaxCollected;

// A SysEx message of `length` bytes, F0 and F7 included.
Bytes Sysex(size_t length, uint8_t fill = 0x11) {
  // The length must be at least 2 for F0 and F7 to have a byte each; at 0, front() and back() are
  // undefined.
  Bytes m(length, fill);
  m.front() = 0xF0;
  m.back() = 0xF7;
  return m;
}

// The end is exclusive, so parts 0 to 100 and 100 to 200 join without a gap or an overlap.
Bytes Part(const Bytes& m, size_t from, size_t to) { return Bytes(m.begin() + from, m.begin() + to); }

Events FeedAll(SysexAssembler& a, const Events& events) {
  // Nothing is popped until all events are fed, so the queue must be large enough for the whole
  // output; otherwise messages would be dropped here and not by the assembler.
  InputQueue q(size_t{4} << 20);
  for (const Bytes& e : events) a.Feed(e.data(), e.size(), q);
  Events out;
  Bytes m;
  while (q.Pop(m)) out.push_back(m);
  return out;
}

TEST(SysexAssembler, EventsBecomeWholeMessages) {
  const Bytes dump = Sysex(265);
  const Bytes note = {0x90, 0x40, 0x7F};
  struct Case {
    const char* what;
    Events in;
    Events out;
  };
  const Case cases[] = {
      {"a whole message", {dump}, {dump}},
      {"in three parts", {Part(dump, 0, 100), Part(dump, 100, 200), Part(dump, 200, 265)}, {dump}},
      {"a part ending on F7 alone", {Part(dump, 0, 264), {0xF7}}, {dump}},
      {"two messages in one event", {[&] { Bytes two = dump; two.insert(two.end(), dump.begin(), dump.end()); return two; }()},
       {dump, dump}},
      {"short messages pass", {note, {0xC0, 0x05}, {0xFA}}, {note, {0xC0, 0x05}, {0xFA}}},
      {"clock, quarter frames and sensing are left out", {{0xF8}, {0xF1, 0x10}, {0xFE}, note}, {note}},
      {"real-time between parts", {Part(dump, 0, 10), {0xFA}, Part(dump, 10, 265)}, {{0xFA}, dump}},
      {"stray data is no message", {{0x12, 0x34}, {0xF7}, note}, {note}},
      {"a new SysEx hands on one left open", {Part(dump, 0, 10), dump}, {Part(dump, 0, 10), dump}},
      // The reader sees where the message broke off.
      {"a status ends an open SysEx", {Part(dump, 0, 10), note}, {[&] { Bytes b = Part(dump, 0, 10); b.push_back(0x90); return b; }(), note}},
  };
  for (const Case& c : cases) {
    SysexAssembler a;
    EXPECT_EQ(FeedAll(a, c.in), c.out) << c.what;
    EXPECT_EQ(a.TakeTooLong(), 0u) << c.what;
  }
}

// The longest message passes whole; one byte more is dropped up to its end, counted, and the
// dump after it arrives intact, whatever the parts.
TEST(SysexAssembler, CapsAMessageAt256000BytesAndKeepsTheNextOne) {
  const Bytes longest = Sysex(kMax, 0x22);
  const Bytes tooLong = Sysex(kMax + 1, 0x33);
  const Bytes dump = Sysex(265);
  // With the limit of 256000, parts of 1000 and 2048 bytes fill it exactly, after 256 and 125
  // parts, so the last byte of the overlong message arrives alone. The third size sends each
  // message in one piece.
  for (size_t part : {size_t{1000}, size_t{2048}, kMax + 1}) {
    Events in;
    for (const Bytes* m : {&longest, &tooLong, &dump})
      for (size_t at = 0; at < m->size(); at += part) in.push_back(Part(*m, at, std::min(m->size(), at + part)));
    SysexAssembler a;
    EXPECT_EQ(FeedAll(a, in), (Events{longest, dump})) << part;
    EXPECT_EQ(a.TakeTooLong(), 1u) << part;
    EXPECT_EQ(a.TakeTooLong(), 0u);
  }
}

// 200 MB of a SysEx message that never ends cost no more than the collection buffer, and the
// message that follows it still arrives.
TEST(SysexAssembler, AnEndlessSysexIsDroppedAndTheFollowingDumpArrives) {
  SysexAssembler a;
  InputQueue q(size_t{1} << 20);
  Bytes chunk(64 * 1024, 0x55);
  chunk[0] = 0xF0;
  a.Feed(chunk.data(), chunk.size(), q);
  // Only the first chunk may start with F0; left in place, it would begin a new message with every
  // chunk.
  chunk[0] = 0x55;
  for (int i = 0; i < 3200; ++i) a.Feed(chunk.data(), chunk.size(), q);
  // No F7 ever closed the endless message, so the F0 of this dump has to end it.
  const Bytes dump = Sysex(4240);
  a.Feed(dump.data(), dump.size(), q);
  Bytes m;
  ASSERT_TRUE(q.Pop(m));
  EXPECT_EQ(m, dump);
  EXPECT_FALSE(q.Pop(m));
  EXPECT_EQ(a.TakeTooLong(), 1u);
  // Shows that the loss was counted by the assembler and did not come from a full queue.
  EXPECT_EQ(q.TakeDropped(), 0u);
}

}  // namespace

namespace {

// The receiver's lines for events as JACK delivers them, through the assembler and the queue.
struct Received : transfer::ReceiverEvents {
  std::vector<std::string> lines;
  std::vector<transfer::BoxReply> replies;
  std::vector<std::string> decoded;  // the decoder's lines at the last block
  std::unique_ptr<bank::SysexBuffer> message = std::make_unique<bank::SysexBuffer>();
  std::unique_ptr<bank::SysexBuffer> collection = std::make_unique<bank::SysexBuffer>();

  Received() { transfer::ResetReceiverState(*collection); }
  void Log(const std::string& line) override { lines.push_back(line); }
  void Reply(const transfer::BoxReply& r) override { replies.push_back(r); }
  void CollectionChanged() override {}
  void DumpComplete() override {
    bank::BankImage image;
    decoded = bank::DecodeDump(collection->data.data(), static_cast<size_t>(collection->validBytes()), image).log;
  }
  void Feed(const Events& events) {
    SysexAssembler a;
    for (const Bytes& m : FeedAll(a, events))
      if (midi::IsSysexPiece(m.data(), m.size())) transfer::ReceiveSysex(m.data(), m.size(), *message, *collection, *this);
  }
  int Count(const std::string& line) const { return static_cast<int>(std::count(lines.begin(), lines.end(), line)); }
};

const std::string kStray = "Received invalid status byte during SysEx transfer --- receiver has been reset!";

}  // namespace

// A status byte that comes as an event of its own between two parts of a message ends that
// message; the message after it arrives whole, at every place the break can fall.
TEST(SysexAssemblerAndReceiver, AStatusEventLosesOnlyTheMessageItBreaks) {
  const Bytes dump = EncodedDump(bank::DefaultBankImage());
  const Bytes note = {0x90, 0x24, 0x64};
  for (const uint8_t status : {uint8_t{0x90}, uint8_t{0xB0}}) {
    const Bytes shortMessage = {status, 0x24, 0x64};
    for (size_t cut = 1; cut < 265; ++cut) {
      SCOPED_TRACE(testing::Message() << "status " << int(status) << ", the 4th block broken after byte " << cut);
      Received r;
      const size_t at = 3 * 265;
      Events events;
      for (size_t b = 0; b < 16; ++b) {
        if (b != 3) events.push_back(Part(dump, b * 265, b * 265 + 265));
        else events.insert(events.end(), {Part(dump, at, at + cut), shortMessage, Part(dump, at + cut, at + 265)});
      }
      r.Feed(events);
      EXPECT_EQ(r.Count(kStray), 1);
      EXPECT_EQ(r.collection->blockCount, 15);
      EXPECT_NE(std::find(r.decoded.begin(), r.decoded.end(),
                          "ERROR: wrong block or wrong order of blocks (actual: #5, expected: #4)"),
                r.decoded.end());
    }
  }
  // A reply broken so loses only itself: the acknowledge after it is counted.
  const Bytes ack = {0xF0, 0x00, 0x00, 0x7E, 0x45, 0x0F, 0x00, 0x05, 0xF7};
  for (size_t cut = 1; cut < ack.size(); ++cut) {
    SCOPED_TRACE(testing::Message() << "reply broken after byte " << cut);
    Received r;
    r.Feed({Part(ack, 0, cut), note, Part(ack, cut, ack.size()), ack});
    EXPECT_EQ(r.Count(kStray), 1);
    ASSERT_EQ(r.replies.size(), 1u);
    EXPECT_EQ(r.lines.back(), "Received Acknowledge Code: 05 - block upload was successfull");
  }
}
