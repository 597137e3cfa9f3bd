// The receiver fed random pieces: no crash, counts within the buffers, and the same result
// whatever the pieces.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <type_traits>
#include <memory>
#include <string>
#include <vector>

#include "transfer/receiver.h"

namespace {

struct Recorder : transfer::ReceiverEvents {
  std::vector<std::string> log;
  int dumps = 0;
  void Log(const std::string& line) override { log.push_back(line); }
  void CollectionChanged() override {}
  void DumpComplete() override { ++dumps; }
};

// Allocated once: a fresh pair of 256 KB buffers per input costs more than the receiver's work.
struct State {
  std::unique_ptr<bank::SysexBuffer> message = std::make_unique<bank::SysexBuffer>();
  std::unique_ptr<bank::SysexBuffer> collection = std::make_unique<bank::SysexBuffer>();
  Recorder events;

  // As new before the next input: the counters (all fields before the bytes) from a fresh buffer,
  // and the bytes cleared as far as written. The receiver stores at most one byte per input byte
  // in each buffer.
  void Reset(size_t inputSize) {
    static const auto fresh = std::make_unique<bank::SysexBuffer>();
    static_assert(std::is_standard_layout_v<bank::SysexBuffer> && std::is_trivially_copyable_v<bank::SysexBuffer>);
    for (bank::SysexBuffer* b : {message.get(), collection.get()}) {
      std::memcpy(static_cast<void*>(b), fresh.get(), offsetof(bank::SysexBuffer, data));
      std::memset(b->data.data(), 0, std::min(inputSize + 1, b->data.size()));
    }
    transfer::ResetReceiverState(*collection);
    events = Recorder();
  }
};

void Check(const bank::SysexBuffer& b) {
  if (b.byteCount < 0 || b.byteCount > bank::kSysexBufferCapacity) __builtin_trap();
}

}  // namespace

// The first byte picks the piece sizes; the rest is the input.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  const uint8_t seed = data[0];
  ++data, --size;
  static State whole, pieces;
  whole.Reset(size);
  pieces.Reset(size);
  transfer::ReceiveSysex(data, size, *whole.message, *whole.collection, whole.events);
  size_t at = 0;
  uint32_t x = seed * 2654435761u + 1;
  while (at < size) {
    x = x * 1103515245u + 12345u;
    const size_t n = std::min(size - at, static_cast<size_t>(1 + (x >> 16) % 2048));
    transfer::ReceiveSysex(data + at, n, *pieces.message, *pieces.collection, pieces.events);
    at += n;
  }
  Check(*whole.message);
  Check(*whole.collection);
  if (whole.events.log != pieces.events.log || whole.events.dumps != pieces.events.dumps) __builtin_trap();
  if (whole.collection->byteCount != pieces.collection->byteCount ||
      std::memcmp(whole.collection->data.data(), pieces.collection->data.data(),
                  static_cast<size_t>(whole.collection->byteCount)) != 0)
    __builtin_trap();
  return 0;
}
