#include "midi_sysex_assembly_core.h"

#include <cstring>

#include "midi_input_queue.h"

namespace midi {

namespace {

constexpr uint8_t kSysexStart = 0xF0;
constexpr uint8_t kSysexEnd = 0xF7;

bool RealTime(uint8_t status) { return status >= 0xF8; }

// What the window never asks for: the clock, MIDI time code quarter frames, active sensing.
bool Unwanted(uint8_t status) { return status == 0xF8 || status == 0xF1 || status == 0xFE; }

}  // namespace

SysexAssembler::SysexAssembler() : collected_(new uint8_t[kMaxCollected]) {}

void SysexAssembler::Append(const uint8_t* bytes, size_t length, InputQueue& queue) {
  if (skipping_) return;
  if (length > kMaxCollected - used_) {
    skipping_ = true;
    used_ = 0;
    tooLong_.fetch_add(1, std::memory_order_relaxed);
    queue.Wake();  // so that the reader hears of it
    return;
  }
  std::memcpy(collected_.get() + used_, bytes, length);
  used_ += length;
}

void SysexAssembler::Finish(InputQueue& queue) {
  if (!skipping_ && used_ > 0) queue.Push(collected_.get(), used_);
  used_ = 0;
  collecting_ = false;
  skipping_ = false;
}

void SysexAssembler::Feed(const uint8_t* bytes, size_t length, InputQueue& queue) {
  while (length > 0) {
    const uint8_t first = bytes[0];
    if (RealTime(first)) {
      // May come between the parts of a SysEx message, which goes on after it.
      if (!Unwanted(first)) queue.Push(bytes, 1);
      ++bytes;
      --length;
      continue;
    }
    if (first == kSysexStart || (collecting_ && (first < 0x80 || first == kSysexEnd))) {
      // A new message ends one left unterminated: what was collected goes on as it is.
      if (first == kSysexStart && collecting_) Finish(queue);
      collecting_ = true;
      const size_t start = first == kSysexStart ? 1 : 0;
      const void* end = length > start ? std::memchr(bytes + start, kSysexEnd, length - start) : nullptr;
      const size_t n = end ? static_cast<size_t>(static_cast<const uint8_t*>(end) - bytes) + 1 : length;
      Append(bytes, n, queue);
      if (end) Finish(queue);
      bytes += n;
      length -= n;
      continue;
    }
    if (first < 0x80 || first == kSysexEnd) return;  // stray data outside any message
    // Any other status ends a SysEx message, and comes as a whole short message of its own. The
    // unfinished message goes on with that status byte at its end, as a byte stream would carry
    // it, so that the reader leaves the message there and takes the next one whole.
    if (collecting_) {
      Append(&first, 1, queue);
      Finish(queue);
    }
    if (!Unwanted(first)) queue.Push(bytes, length);
    return;
  }
}

}  // namespace midi
