#include "platform/midi_output_ring_core.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace {

using midi::OutputRing;
using Bytes = std::vector<uint8_t>;

Bytes Message(uint32_t number, size_t length) {
  Bytes m(length, static_cast<uint8_t>(number & 0x7F));
  for (size_t i = 0; i < 4 && i < length; ++i) m[i] = static_cast<uint8_t>(number >> (8 * i));
  return m;
}

Bytes Front(const OutputRing& r) {
  Bytes m(r.FrontLength());
  r.CopyFront(m.data());
  return m;
}

TEST(OutputRing, MessagesLeaveWholeInOrderAndOnlyWhenLetGo) {
  OutputRing r(64);
  EXPECT_EQ(r.FrontLength(), 0u);
  for (uint32_t k = 0; k < 50; ++k) {  // wraps the 64-byte ring many times
    const Bytes a = Message(k, 1 + k % 13), b = Message(k + 100, 3);
    ASSERT_TRUE(r.Push(a.data(), a.size()));
    ASSERT_TRUE(r.Push(b.data(), b.size()));
    EXPECT_EQ(Front(r), a);
    EXPECT_EQ(Front(r), a);  // looked at, not taken: it waits for the next cycle
    r.Drop();
    EXPECT_EQ(Front(r), b);
    r.Drop();
  }
  EXPECT_EQ(r.FrontLength(), 0u);
}

TEST(OutputRing, AFullRingRefusesWholeMessages) {
  OutputRing r(64);  // 64 bytes: a four-byte length before each message
  const Bytes big = Message(1, 40), small = Message(2, 20), more = Message(3, 1);
  EXPECT_TRUE(r.Push(big.data(), big.size()));
  EXPECT_FALSE(r.Push(small.data(), small.size()));  // 44 + 24 > 64: nothing of it goes in
  EXPECT_TRUE(r.Push(more.data(), more.size()));
  EXPECT_FALSE(r.Push(nullptr, 3));
  EXPECT_FALSE(r.Push(more.data(), 0));
  EXPECT_EQ(Front(r), big);
  r.Drop();
  EXPECT_EQ(Front(r), more);
  r.Clear();
  EXPECT_EQ(r.FrontLength(), 0u);
  EXPECT_TRUE(r.Push(small.data(), small.size()));
}

// A writer and a reader on two threads: every message comes out whole and in order.
TEST(OutputRing, OneWriterOneReaderLoseNothing) {
  OutputRing r(1024);
  constexpr uint32_t kCount = 100000;
  std::thread reader([&r] {
    Bytes m;
    for (uint32_t k = 0; k < kCount;) {
      const size_t n = r.FrontLength();
      if (n == 0) continue;
      m.resize(n);
      r.CopyFront(m.data());
      r.Drop();
      ASSERT_EQ(m, Message(k, 4 + k % 300));
      ++k;
    }
  });
  for (uint32_t k = 0; k < kCount; ++k) {
    const Bytes m = Message(k, 4 + k % 300);
    while (!r.Push(m.data(), m.size())) std::this_thread::yield();
  }
  reader.join();
}

}  // namespace
