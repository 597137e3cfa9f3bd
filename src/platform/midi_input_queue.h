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
// batch: after the reader took the last wake-up, the first message wakes it, or, when the writer
// hands over its messages in cycles (JACK), the end of a cycle with messages. One thread writes,
// one reads. A message that does not fit is dropped and counted: the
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
  // The writer's side: what is pushed (or woken for) between the two wakes the reader once, at
  // EndCycle, so that the reader takes a cycle's messages in one go instead of a few at a time.
  void BeginCycle() { inCycle_.store(true, std::memory_order_relaxed); }
  void EndCycle();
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
  // The writer's own: within a cycle, and a wake-up held back until its end. Atomic only so that
  // a second writer, which Push turns away, reads them safely.
  std::atomic<bool> inCycle_{false};
  std::atomic<bool> heldWake_{false};
  int wakeFd_ = -1;
};

}  // namespace midi
