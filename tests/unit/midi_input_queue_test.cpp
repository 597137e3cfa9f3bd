#include "platform/midi_input_queue.h"

#include <gtest/gtest.h>
#include <poll.h>

#include <thread>

namespace {

using midi::InputQueue;
using Bytes = std::vector<uint8_t>;

Bytes Message(uint32_t number, size_t length) {
  Bytes m(length, static_cast<uint8_t>(number & 0x7F));
  for (size_t i = 0; i < 4 && i < length; ++i) m[i] = static_cast<uint8_t>(number >> (8 * i));
  return m;
}

uint32_t NumberOf(const Bytes& m) {
  uint32_t n = 0;
  for (size_t i = 0; i < 4 && i < m.size(); ++i) n |= uint32_t{m[i]} << (8 * i);
  return n;
}

bool Readable(const InputQueue& q) {
  pollfd p{q.WakeFd(), POLLIN, 0};
  return poll(&p, 1, 0) == 1;
}

TEST(InputQueue, MessagesComeOutWholeAndInOrderAcrossTheRingsEnd) {
  InputQueue q(64);
  Bytes out;
  for (uint32_t k = 0; k < 50; ++k) {  // lengths 1..13 wrap the 64-byte ring many times
    const Bytes m = Message(k, 1 + k % 13);
    ASSERT_TRUE(q.Push(m.data(), m.size()));
    ASSERT_TRUE(q.Pop(out));
    EXPECT_EQ(out, m);
  }
  EXPECT_FALSE(q.Pop(out));
  EXPECT_EQ(q.TakeDropped(), 0u);
}

TEST(InputQueue, AFullRingDropsAndCountsWithoutWaiting) {
  InputQueue q(64);
  const Bytes m = Message(1, 12);  // 16 bytes with its length: four fit
  for (int k = 0; k < 4; ++k) EXPECT_TRUE(q.Push(m.data(), m.size()));
  EXPECT_FALSE(q.Push(m.data(), m.size()));
  const Bytes big(61, 0xF0);
  Bytes out;
  ASSERT_TRUE(q.Pop(out));
  EXPECT_FALSE(q.Push(big.data(), big.size()));  // larger than the whole ring can ever hold
  EXPECT_EQ(q.TakeDropped(), 2u);
  EXPECT_EQ(q.TakeDropped(), 0u);
  EXPECT_TRUE(q.Push(m.data(), m.size()));  // the room taken back
  EXPECT_FALSE(q.Push(nullptr, 0));
}

TEST(InputQueue, OneWakeUpPerBatch) {
  InputQueue q(256);
  EXPECT_FALSE(Readable(q));
  const Bytes m = Message(7, 3);
  q.Push(m.data(), m.size());
  q.Push(m.data(), m.size());
  EXPECT_TRUE(Readable(q));
  q.TakeWake();
  EXPECT_FALSE(Readable(q));
  q.Push(m.data(), m.size());  // after the reader took the wake-up: a new one
  EXPECT_TRUE(Readable(q));
  EXPECT_TRUE(q.WaitUntil(std::chrono::steady_clock::now()));
  Bytes out;
  int n = 0;
  while (q.Pop(out)) ++n;
  EXPECT_EQ(n, 3);
  EXPECT_FALSE(q.WaitUntil(std::chrono::steady_clock::now() + std::chrono::milliseconds(20)));
}

// A writer that hands over in cycles wakes the reader once a cycle, at its end, and only for a
// cycle that brought something: messages, or news the reader finds elsewhere.
TEST(InputQueue, ACycleWakesTheReaderOnceAtItsEnd) {
  InputQueue q(256);
  const Bytes m = Message(7, 3);
  struct Case {
    int messages;
    bool news;
    bool wakes;
  };
  for (const Case c : {Case{0, false, false}, Case{1, false, true}, Case{5, false, true}, Case{0, true, true}}) {
    SCOPED_TRACE(testing::Message() << c.messages << " messages, news " << c.news);
    q.BeginCycle();
    for (int k = 0; k < c.messages; ++k) {
      q.Push(m.data(), m.size());
      EXPECT_FALSE(Readable(q));  // not while the cycle goes on
    }
    if (c.news) q.Wake();
    EXPECT_FALSE(Readable(q));
    q.EndCycle();
    EXPECT_EQ(Readable(q), c.wakes);
    q.TakeWake();
    Bytes out;
    int n = 0;
    while (q.Pop(out)) ++n;
    EXPECT_EQ(n, c.messages);
  }
  // Outside a cycle the first message wakes the reader at once, as before.
  q.Push(m.data(), m.size());
  EXPECT_TRUE(Readable(q));
}

// A writer thread as fast as it goes against a reader that waits: every message either arrives,
// whole and in order, or is counted as dropped.
TEST(InputQueue, AWriterThreadLosesNothingUncounted) {
  InputQueue q(4096);
  constexpr uint32_t kCount = 200000;
  std::thread writer([&] {
    for (uint32_t k = 0; k < kCount; ++k) {
      const Bytes m = Message(k, 4 + k % 300);
      q.Push(m.data(), m.size());
    }
  });
  Bytes out;
  uint64_t received = 0, dropped = 0;
  int64_t last = -1;
  bool ordered = true, whole = true;
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (received + dropped < kCount && std::chrono::steady_clock::now() < end) {
    q.WaitUntil(std::chrono::steady_clock::now() + std::chrono::milliseconds(50));
    while (q.Pop(out)) {
      const uint32_t k = NumberOf(out);
      ordered = ordered && static_cast<int64_t>(k) > last;
      whole = whole && out == Message(k, 4 + k % 300);
      last = k;
      ++received;
    }
    dropped += q.TakeDropped();
  }
  writer.join();
  EXPECT_EQ(received + dropped, kCount);
  EXPECT_TRUE(ordered);
  EXPECT_TRUE(whole);
  EXPECT_GT(received, 0u);
}

}  // namespace
