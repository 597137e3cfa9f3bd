#pragma once
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>

namespace midi {

// Whole MIDI messages handed from one thread to another without a lock, an allocation or a wait:
// a ring allocated once, each message stored as its length and its bytes. One thread writes, one
// reads. The reader looks at the oldest message, copies it out and only then lets it go.
class MessageRing {
 public:
  explicit MessageRing(size_t capacity);  // rounded up to a power of two
  MessageRing(const MessageRing&) = delete;
  MessageRing& operator=(const MessageRing&) = delete;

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
