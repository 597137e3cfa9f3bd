#include "midi_input_queue.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <algorithm>

namespace midi {

InputQueue::InputQueue(size_t capacity) : ring_(capacity) {
  wakeFd_ = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
}

InputQueue::~InputQueue() {
  if (wakeFd_ >= 0) close(wakeFd_);
}

bool InputQueue::Push(const uint8_t* bytes, size_t length) {
  if (!bytes || length == 0) return false;
  if (writing_.exchange(true, std::memory_order_acquire)) {
    dropped_.fetch_add(1, std::memory_order_relaxed);
    return false;
  }
  const bool fits = ring_.Push(bytes, length);
  if (!fits) dropped_.fetch_add(1, std::memory_order_relaxed);
  writing_.store(false, std::memory_order_release);
  if (fits) Wake();
  return fits;
}

void InputQueue::Wake() {
  if (inCycle_.load(std::memory_order_relaxed)) {
    heldWake_.store(true, std::memory_order_relaxed);
    return;
  }
  // One wake-up per batch: only the first message after the reader took the last one writes.
  if (wakePending_.exchange(true, std::memory_order_acq_rel)) return;
  const uint64_t one = 1;
  if (write(wakeFd_, &one, sizeof one) < 0) {
    // Cannot fail short of a counter overflow, which one write per batch never reaches.
  }
}

void InputQueue::EndCycle() {
  inCycle_.store(false, std::memory_order_relaxed);
  if (heldWake_.exchange(false, std::memory_order_relaxed)) Wake();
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
    if (ring_.FrontLength() > 0) return true;
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - std::chrono::steady_clock::now());
    if (left.count() <= 0) return false;
    pollfd p{wakeFd_, POLLIN, 0};
    poll(&p, 1, static_cast<int>(std::min<long long>(left.count() + 1, 1000)));
  }
}

bool InputQueue::Pop(std::vector<uint8_t>& message) {
  const size_t n = ring_.FrontLength();
  if (n == 0) return false;
  message.resize(n);
  ring_.CopyFront(message.data());
  ring_.Drop();
  return true;
}

}  // namespace midi
