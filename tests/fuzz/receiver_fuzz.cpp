// The receiver fed random pieces: no crash, counts within the buffers, and the same result
// whatever the pieces.
#include <cstdint>
#include <cstring>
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

struct State {
  std::unique_ptr<bank::SysexBuffer> message = std::make_unique<bank::SysexBuffer>();
  std::unique_ptr<bank::SysexBuffer> collection = std::make_unique<bank::SysexBuffer>();
  Recorder events;
  State() { transfer::ResetReceiverState(*collection); }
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
  whole = State();
  pieces = State();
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
