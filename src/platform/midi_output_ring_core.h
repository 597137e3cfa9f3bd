#pragma once
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>

namespace midi {

// Whole messages on their way from the window's thread to the MIDI system's real-time thread,
// which takes them without a lock, an allocation or a wait. One thread writes, one reads. The
// reader looks at the oldest message, copies it where it goes and only then lets it go, so that
// a message that does not fit this cycle waits for the next one whole.
class OutputRing {
 public:
  static constexpr size_t kDefaultCapacity = size_t{1} << 18;

  explicit OutputRing(size_t capacity = kDefaultCapacity);  // rounded up to a power of two
  OutputRing(const OutputRing&) = delete;
  OutputRing& operator=(const OutputRing&) = delete;

  // The writer's side: false when the message does not fit now (nothing of it is queued).
  bool Push(const uint8_t* bytes, size_t length);

  // The reader's side: the length of the oldest message, 0 when none waits; CopyFront copies it
  // (FrontLength bytes), Drop lets it go.
  size_t FrontLength() const;
  void CopyFront(uint8_t* to) const;
  void Drop();
  // Drops everything waiting; the reader's side as well.
  void Clear();

 private:
  void Copy(size_t at, const uint8_t* from, size_t n);
  void CopyOut(size_t at, uint8_t* to, size_t n) const;

  std::unique_ptr<uint8_t[]> ring_;
  size_t mask_;
  alignas(64) std::atomic<size_t> written_{0};  // bytes ever written; only the writer stores it
  alignas(64) std::atomic<size_t> read_{0};     // bytes ever read; only the reader stores it
};

}  // namespace midi
