/*
 * Feeds MIDI events, whole or cut into parts, to a SysexAssembler and compares the messages that
 * arrive in an InputQueue with the expected ones. The tests cover joining and splitting, the kinds
 * of message left out, and the limit on length. After a message over the limit, the next one must
 * still come through intact.
 */
#include "platform/midi_sysex_assembly_core.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/midi_input_queue.h"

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
  // A real-time byte between parts is handed on at once and so comes out before the dump it
  // interrupted. An open SysEx cut off by another status is handed on as it stands, without F7.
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
      {"a status ends an open SysEx", {Part(dump, 0, 10), note}, {Part(dump, 0, 10), note}},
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
