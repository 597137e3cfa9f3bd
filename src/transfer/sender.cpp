/*
 * Sends an encoded dump one block per call of Tick, after Start has copied it. Tick finds the
 * block's end, writes the device ID into it, and hands it out with its log line and counters; the
 * caller does the sending and pacing. The send buffer follows along as long as it equals the copy.
 */
#include "sender.h"

#include <algorithm>
#include <cstring>

#include "bank/device_type.h"
#include "bank/format.h"
#include "bank/sysex_protocol.h"

namespace transfer {

int FindBlockEnd(const bank::SysexBuffer& buffer, int start) {
  if (start < 0) return 0;
  for (int k = start; k < bank::kSysexBufferCapacity; ++k) {
    if (buffer.data[k] == sysex::kEnd) {
      const int end = k + 1;
      // The search covers the whole capacity, so an F7 left over past the byte count can turn up;
      // it ends no block of this dump.
      return end > buffer.byteCount ? 0 : end;
    }
  }
  return 0;
}

Upload::Upload() : copy_(std::make_unique<bank::SysexBuffer>()) {}
Upload::~Upload() = default;

void Upload::Start(bank::SysexBuffer& sendBuffer) {
  *copy_ = sendBuffer;
  copy_->blocksToSend = sendBuffer.blocksToSend = sendBuffer.blockCount;
  copy_->sendOffset = sendBuffer.sendOffset = 0;
  active_ = true;
}

int Upload::BlocksTotal() const { return copy_->blockCount; }

int Upload::BlocksSent() const { return copy_->blockCount - std::max(copy_->blocksToSend, 0); }

void Upload::Cancel() {
  active_ = false;
  copy_->blocksToSend = 0;
}

bool Upload::SameDump(const bank::SysexBuffer& sendBuffer) const {
  // The counts are compared first, so that equal bytes at the front of a longer dump do not pass
  // as the same dump.
  return sendBuffer.byteCount == copy_->byteCount &&
         std::memcmp(sendBuffer.data.data(), copy_->data.data(), static_cast<size_t>(copy_->validBytes())) == 0;
}

UploadTick Upload::Tick(int deviceId, bank::SysexBuffer& sendBuffer) {
  UploadTick t;
  bank::SysexBuffer& d = *copy_;
  // Asked before the device ID goes into the copy, which could make the two differ.
  const bool same = SameDump(sendBuffer);
  if (d.blocksToSend > 0) {
    const int start = d.sendOffset;
    const int end = FindBlockEnd(d, start);
    if (end != 0) {
      uint8_t* m = d.data.data() + start;
      const int length = end - start;
      // Header bytes are touched only where the message has them.
      constexpr int kCommand = sysex::kCommandIndex;
      if (length > kCommand) {
        m[kCommand] = sysex::WithDeviceId(m[kCommand], deviceId);
        if (same) sendBuffer.data[start + kCommand] = m[kCommand];
      }
      const char* name = bank::DeviceTypeName(length > sysex::kDeviceTypeIndex ? m[sysex::kDeviceTypeIndex] : -1);
      if (length > sysex::kBlockNumberIndex && sysex::CommandOf(m[kCommand]) == sysex::kNumberedDump)
        t.log = bank::Format("Sent %d bytes to %s with device ID %02X (@0x%04x)", length, name, deviceId,
                             m[sysex::kBlockNumberIndex] * 256);
      else
        t.log = bank::Format("Sent %d bytes to %s with device ID %02X", length, name, deviceId);
      // Points into the copy, so the bytes must be used before the next Start overwrites them.
      t.message = m;
      t.length = length;
    }
    d.sendOffset = end;
    t.countersChanged = true;
    d.blocksToSend -= 1;
    // Without a complete block the upload ends early. Either way the labels return to the full
    // counts of the send buffer.
    if (end == 0 || d.blocksToSend <= 0) {
      t.bytesToSend = sendBuffer.byteCount;
      t.blocksToSend = sendBuffer.blockCount;
      d.blocksToSend = 0;
    } else {
      // With 4,240 bytes in 16 equal blocks, 3,975 bytes and 15 blocks are left after the first.
      t.bytesToSend = d.byteCount - end;
      t.blocksToSend = d.blocksToSend;
    }
  }
  if (same) {
    sendBuffer.sendOffset = d.sendOffset;
    sendBuffer.blocksToSend = d.blocksToSend;
  }
  if (d.blocksToSend <= 0) {
    t.finished = true;
    active_ = false;
  }
  return t;
}

}  // namespace transfer
