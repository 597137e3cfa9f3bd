#include "memory_lock_put_off_core.h"

#include <sys/syscall.h>
#include <unistd.h>

#include <cstdint>
#include <mutex>
#include <vector>

namespace memlock {

namespace {

// One piece holds the memory map for about a millisecond.
constexpr size_t kPiece = size_t{8} << 20;

struct Range {
  uintptr_t from;
  size_t length;
};

struct PutOff {
  std::mutex mutex;
  bool active = false;
  std::vector<Range> ranges;
};

PutOff& State() {
  static PutOff state;
  return state;
}

thread_local int openingDepth = 0;

int LockNow(const void* address, size_t length) {
  return static_cast<int>(syscall(SYS_mlock, address, length));
}

// True when the lock was taken over, to be made later.
bool TakeOver(const void* address, size_t length) {
  if (openingDepth == 0 || length < kPutOffFrom) return false;
  PutOff& s = State();
  std::lock_guard<std::mutex> lock(s.mutex);
  if (!s.active) return false;
  s.ranges.push_back({reinterpret_cast<uintptr_t>(address), length});
  return true;
}

}  // namespace

void PutOffUntilShown() {
  PutOff& s = State();
  std::lock_guard<std::mutex> lock(s.mutex);
  s.active = true;
}

OpeningThread::OpeningThread() { ++openingDepth; }
OpeningThread::~OpeningThread() { --openingDepth; }

bool LockNextPutOff() {
  PutOff& s = State();
  std::lock_guard<std::mutex> lock(s.mutex);
  s.active = false;
  if (s.ranges.empty()) return false;
  Range& r = s.ranges.back();
  const size_t piece = r.length < kPiece ? r.length : kPiece;
  if (LockNow(reinterpret_cast<const void*>(r.from), piece) != 0) {
    s.ranges.clear();
    return false;
  }
  r.from += piece;
  r.length -= piece;
  if (r.length == 0) s.ranges.pop_back();
  return !s.ranges.empty();
}

void ForgetPutOff() {
  PutOff& s = State();
  std::lock_guard<std::mutex> lock(s.mutex);
  s.ranges.clear();
}

size_t PutOffBytes() {
  PutOff& s = State();
  std::lock_guard<std::mutex> lock(s.mutex);
  size_t bytes = 0;
  for (const Range& r : s.ranges) bytes += r.length;
  return bytes;
}

}  // namespace memlock

// Takes the place of the C library's mlock for the whole program (libjack's calls come here):
// the same system call, unless the lock is put off.
extern "C" int mlock(const void* address, size_t length) noexcept {
  if (memlock::TakeOver(address, length)) return 0;
  return memlock::LockNow(address, length);
}
