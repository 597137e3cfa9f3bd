#include "midi_input_queue.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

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

InputQueue::InputQueue(size_t capacity)
    : ring_(new uint8_t[PowerOfTwoAtLeast(capacity)]), mask_(PowerOfTwoAtLeast(capacity) - 1) {
  wakeFd_ = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
}

InputQueue::~InputQueue() {
  if (wakeFd_ >= 0) close(wakeFd_);
}

void InputQueue::Copy(size_t at, const uint8_t* from, size_t n) {
  const size_t start = at & mask_;
  const size_t first = std::min(n, mask_ + 1 - start);
  std::memcpy(ring_.get() + start, from, first);
  std::memcpy(ring_.get(), from + first, n - first);
}

void InputQueue::CopyOut(size_t at, uint8_t* to, size_t n) const {
  const size_t start = at & mask_;
  const size_t first = std::min(n, mask_ + 1 - start);
  std::memcpy(to, ring_.get() + start, first);
  std::memcpy(to + first, ring_.get(), n - first);
}

bool InputQueue::Push(const uint8_t* bytes, size_t length) {
  if (!bytes || length == 0) return false;
  if (writing_.exchange(true, std::memory_order_acquire)) {
    dropped_.fetch_add(1, std::memory_order_relaxed);
    return false;
  }
  const size_t w = written_.load(std::memory_order_relaxed);
  const size_t used = w - read_.load(std::memory_order_acquire);
  const size_t room = mask_ + 1 - used;
  const bool fits = length <= UINT32_MAX && kHeader + length <= room;
  if (fits) {
    const uint32_t n = static_cast<uint32_t>(length);
    Copy(w, reinterpret_cast<const uint8_t*>(&n), kHeader);
    Copy(w + kHeader, bytes, length);
    written_.store(w + kHeader + length, std::memory_order_release);
  } else {
    dropped_.fetch_add(1, std::memory_order_relaxed);
  }
  writing_.store(false, std::memory_order_release);
  if (fits) Wake();
  return fits;
}

void InputQueue::Wake() {
  // One wake-up per batch: only the first message after the reader took the last one writes.
  if (wakePending_.exchange(true, std::memory_order_acq_rel)) return;
  const uint64_t one = 1;
  if (write(wakeFd_, &one, sizeof one) < 0) {
    // Cannot fail short of a counter overflow, which one write per batch never reaches.
  }
}

void InputQueue::Arrived(double, std::vector<unsigned char>* message, void* queue) {
  if (message) static_cast<InputQueue*>(queue)->Push(message->data(), message->size());
}

void InputQueue::TakeWake() {
  uint64_t count;
  if (read(wakeFd_, &count, sizeof count) < 0) {
    // Nothing to read: the wake-up was taken already; the queue is looked at all the same.
  }
  wakePending_.exchange(false, std::memory_order_acq_rel);
}

bool InputQueue::WaitUntil(std::chrono::steady_clock::time_point until) {
  for (;;) {
    TakeWake();  // first, so that a message pushed after the look below writes the wake-up
    if (read_.load(std::memory_order_relaxed) != written_.load(std::memory_order_acquire)) return true;
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - std::chrono::steady_clock::now());
    if (left.count() <= 0) return false;
    pollfd p{wakeFd_, POLLIN, 0};
    poll(&p, 1, static_cast<int>(std::min<long long>(left.count() + 1, 1000)));
  }
}

bool InputQueue::Pop(std::vector<uint8_t>& message) {
  const size_t r = read_.load(std::memory_order_relaxed);
  if (r == written_.load(std::memory_order_acquire)) return false;
  uint32_t n = 0;
  CopyOut(r, reinterpret_cast<uint8_t*>(&n), kHeader);
  message.resize(n);
  CopyOut(r + kHeader, message.data(), n);
  read_.store(r + kHeader + n, std::memory_order_release);
  return true;
}

}  // namespace midi
