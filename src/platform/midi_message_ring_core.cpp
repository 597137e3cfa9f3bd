/*
 * Queues messages in a byte ring through two running counters; a counter masked by the
 * power-of-two size gives the place in the ring. The writer copies a message in before it
 * publishes written_, and the reader copies it out before it moves read_, so neither touches bytes
 * the other still uses.
 */
#include "midi_message_ring_core.h"

#include <algorithm>
#include <cstring>

namespace midi {

namespace {

// Each message is stored as its length in four bytes, then its bytes.
constexpr size_t kHeader = sizeof(uint32_t);

size_t PowerOfTwoAtLeast(size_t n) {
  size_t p = 64;
  while (p < n) p <<= 1;
  return p;
}

}  // namespace

MessageRing::MessageRing(size_t capacity)
    : ring_(new uint8_t[PowerOfTwoAtLeast(capacity)]), mask_(PowerOfTwoAtLeast(capacity) - 1) {}

void MessageRing::Copy(size_t at, const uint8_t* from, size_t n) {
  const size_t start = at & mask_;
  // What fits before the ring's end; the rest goes to its start. In a ring of 64, 10 bytes at 60
  // split into 4 and 6.
  const size_t first = std::min(n, mask_ + 1 - start);
  std::memcpy(ring_.get() + start, from, first);
  std::memcpy(ring_.get(), from + first, n - first);
}

void MessageRing::CopyOut(size_t at, uint8_t* to, size_t n) const {
  const size_t start = at & mask_;
  const size_t first = std::min(n, mask_ + 1 - start);
  std::memcpy(to, ring_.get() + start, first);
  std::memcpy(to + first, ring_.get(), n - first);
}

bool MessageRing::Push(const uint8_t* bytes, size_t length) {
  // An empty message must stay out: FrontLength would report it as an empty queue, and Drop would
  // never get past it.
  if (!bytes || length == 0 || length > UINT32_MAX) return false;
  const size_t w = written_.load(std::memory_order_relaxed);
  // The unsigned difference stays right even when the counters wrap. The acquire pairs with the
  // release in Drop, so freed bytes are overwritten only after the reader has copied them.
  const size_t room = mask_ + 1 - (w - read_.load(std::memory_order_acquire));
  if (kHeader + length > room) return false;
  const uint32_t n = static_cast<uint32_t>(length);
  Copy(w, reinterpret_cast<const uint8_t*>(&n), kHeader);
  Copy(w + kHeader, bytes, length);
  written_.store(w + kHeader + length, std::memory_order_release);
  return true;
}

size_t MessageRing::FrontLength() const {
  const size_t r = read_.load(std::memory_order_relaxed);
  if (r == written_.load(std::memory_order_acquire)) return 0;
  uint32_t n = 0;
  CopyOut(r, reinterpret_cast<uint8_t*>(&n), kHeader);
  return n;
}

void MessageRing::CopyFront(uint8_t* to) const {
  const size_t r = read_.load(std::memory_order_relaxed);
  CopyOut(r + kHeader, to, FrontLength());
}

void MessageRing::Drop() {
  const size_t n = FrontLength();
  if (n == 0) return;
  read_.store(read_.load(std::memory_order_relaxed) + kHeader + n, std::memory_order_release);
}

void MessageRing::Clear() { read_.store(written_.load(std::memory_order_acquire), std::memory_order_release); }

}  // namespace midi
