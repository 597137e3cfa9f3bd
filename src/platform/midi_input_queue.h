#pragma once
#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "midi_message_ring_core.h"

namespace midi {

// The hand-over of incoming MIDI from the MIDI system's thread (JACK's real-time one on JACK) to
// the thread that handles it: a ring of whole messages, allocated once, that the MIDI thread
// fills without a lock, an allocation or a wait, and an eventfd that wakes the reader once per
// batch. One thread writes, one reads. A message that does not fit is dropped and counted: the
// MIDI thread never waits for the reader.
class InputQueue {
 public:
  static constexpr size_t kDefaultCapacity = size_t{1} << 20;

  explicit InputQueue(size_t capacity = kDefaultCapacity);  // rounded up to a power of two
  ~InputQueue();
  InputQueue(const InputQueue&) = delete;
  InputQueue& operator=(const InputQueue&) = delete;

  // The writer's side. False (and counted) when the message was dropped.
  bool Push(const uint8_t* bytes, size_t length);
  // Wakes the reader without a message, for news it finds elsewhere; the writer's side.
  void Wake();
  // RtMidi's input callback; `queue` is the InputQueue.
  static void Arrived(double stamp, std::vector<unsigned char>* message, void* queue);

  // The reader's side. WakeFd becomes readable when messages wait; TakeWake clears it before the
  // queue is emptied, so that a message pushed meanwhile wakes the reader again.
  int WakeFd() const { return wakeFd_; }
  void TakeWake();
  // Waits until messages wait or `until` has passed; true when woken.
  bool WaitUntil(std::chrono::steady_clock::time_point until);
  // The oldest message into `message` (its capacity is reused); false when none waits.
  bool Pop(std::vector<uint8_t>& message);
  // Messages dropped since the last call.
  uint64_t TakeDropped() { return dropped_.exchange(0, std::memory_order_relaxed); }

 private:
  MessageRing ring_;
  alignas(64) std::atomic<bool> wakePending_{false};
  std::atomic<bool> writing_{false};  // a second writer at the same moment drops instead of corrupting
  std::atomic<uint64_t> dropped_{0};
  int wakeFd_ = -1;
};

}  // namespace midi
