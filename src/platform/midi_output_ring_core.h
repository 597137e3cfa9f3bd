#pragma once
#include <cstddef>

#include "midi_message_ring_core.h"

namespace midi {

// Whole messages on their way from the window's thread to the MIDI system's real-time thread. A
// message that does not fit this cycle stays at the front and waits for the next one whole.
class OutputRing : public MessageRing {
 public:
  static constexpr size_t kDefaultCapacity = size_t{1} << 18;

  explicit OutputRing(size_t capacity = kDefaultCapacity) : MessageRing(capacity) {}
};

}  // namespace midi
