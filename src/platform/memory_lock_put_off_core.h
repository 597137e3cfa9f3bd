#pragma once
#include <cstddef>

// libjack locks the server's whole graph into memory while a client opens: 100 MB and more when
// the user may lock memory. Faulting it in holds the process's memory map for 10 ms and more, and
// every thread that maps memory meanwhile (loading a library, growing its heap) waits: on the
// window's thread at the start, a fifth of the time to the first paint. While the window is not up
// yet, such a lock asked for on a thread that opens a client is put off, and made in pieces once
// the window shows. The server keeps its own lock of the same pages, so they stay in memory all
// the while; only our mapping of them is filled later.
namespace memlock {

// Locks of this size and more may be put off; the small ones libjack makes are not.
inline constexpr size_t kPutOffFrom = size_t{1} << 20;

// From now on until the first LockNextPutOff, large locks asked for on an opening thread wait.
void PutOffUntilShown();

// Marks the thread it lives on as one that opens a client.
class OpeningThread {
 public:
  OpeningThread();
  ~OpeningThread();
  OpeningThread(const OpeningThread&) = delete;
  OpeningThread& operator=(const OpeningThread&) = delete;
};

// Ends the putting off and locks the next piece of what was put off; false when nothing is left.
// A piece that cannot be locked (the user may not lock so much) drops the rest, as a refused lock
// would have.
bool LockNextPutOff();

// The memory put off is about to be unmapped: none of it is locked later.
void ForgetPutOff();

// How much is put off and not locked yet.
size_t PutOffBytes();

}  // namespace memlock
