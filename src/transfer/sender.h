#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "bank/sysex_buffer.h"

namespace transfer {

// Offset just past the F7 of the message that starts at `start` in the buffer's data, or 0 when
// that F7 lies beyond the buffer's byte count or is not found at all.
int FindBlockEnd(const bank::SysexBuffer& buffer, int start);

// What one tick of the upload did.
struct UploadTick {
  const uint8_t* message = nullptr;  // the block to hand to the output port; null: nothing to send
  int length = 0;
  std::string log;                   // the "Sent ..." line, empty when nothing was sent
  bool countersChanged = false;      // the two "to send" labels show these now:
  int bytesToSend = 0;
  int blocksToSend = 0;
  bool finished = false;             // the upload is over: stop the pacing timer
};

// A paced upload of one encoded dump, block by block. It works on a private copy of the dump, so
// that a bank taken over or opened while it runs cannot mix into the blocks still to be sent. The
// device ID is written into the command byte of each block it sends, in the copy and, while it
// still holds the same dump, in the send buffer.
class Upload {
 public:
  Upload();
  ~Upload();

  // Takes a copy of the dump in `sendBuffer` and sets its counters for a new upload.
  void Start(bank::SysexBuffer& sendBuffer);
  void Cancel();
  bool Active() const { return active_; }
  // Blocks of the dump and how many of them have left.
  int BlocksTotal() const;
  int BlocksSent() const;

  UploadTick Tick(int deviceId, bank::SysexBuffer& sendBuffer);

 private:
  bool SameDump(const bank::SysexBuffer& sendBuffer) const;

  std::unique_ptr<bank::SysexBuffer> copy_;
  bool active_ = false;
};

}  // namespace transfer
