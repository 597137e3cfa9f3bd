#pragma once
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>

namespace midi {

class InputQueue;

// Turns the events of a MIDI system that hands SysEx over in parts (JACK) into whole messages for
// the input queue. Runs on the MIDI system's real-time thread: the collection buffer is allocated
// once, and nothing locks or waits. A SysEx message grows at most to kMaxCollected bytes; a longer
// one is dropped whole (and counted) up to its end, so that the message after it arrives intact.
class SysexAssembler {
 public:
  static constexpr size_t kMaxCollected = 256000;

  SysexAssembler();
  SysexAssembler(const SysexAssembler&) = delete;
  SysexAssembler& operator=(const SysexAssembler&) = delete;

  // One event as the MIDI system delivered it: a short message, a whole SysEx message, or a part
  // of one. Whole messages go into `queue`; timing clock, quarter frames and active sensing not.
  void Feed(const uint8_t* bytes, size_t length, InputQueue& queue);

  // SysEx messages dropped for their length since the last call; read on any thread.
  uint64_t TakeTooLong() { return tooLong_.exchange(0, std::memory_order_relaxed); }

 private:
  void Append(const uint8_t* bytes, size_t length, InputQueue& queue);
  void Finish(InputQueue& queue);  // hands over what was collected

  std::unique_ptr<uint8_t[]> collected_;
  size_t used_ = 0;
  bool collecting_ = false;  // inside a SysEx message
  bool skipping_ = false;    // inside one that has grown too long
  std::atomic<uint64_t> tooLong_{0};
};

}  // namespace midi
