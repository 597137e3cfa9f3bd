#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

#include "bank/sysex_buffer.h"

namespace transfer {

// Parse states of the receiver, kept in the collection's rxState.
enum RxState : int32_t {
  kRxIdle = 0,
  kRxAfterF0,
  kRxAfterFirstZero,
  kRxAfterSecondZero,
  kRxAfter7E,
  kRxAfterDeviceType,
  kRxInData,
};

// An acknowledge or error reply of the box, as the receiver found it.
struct BoxReply {
  enum class Kind { Acknowledge, Error };
  Kind kind = Kind::Acknowledge;
  int deviceId = 0;
  int command = -1;        // byte 6: the command the box answers; -1 when the reply ends before it
  int code = -1;           // byte 7: the error code, or what an acknowledge confirms (a block, a bank); -1 when absent
  bool oversized = false;  // more than 20 bytes, logged as "strange"
};

// What the receiver reports while it parses; called in input order.
class ReceiverEvents {
 public:
  virtual ~ReceiverEvents() = default;
  virtual void Log(const std::string& line) = 0;
  // Right after the reply's log line.
  virtual void Reply(const BoxReply& reply) { (void)reply; }
  // The collection's byte and block counts changed.
  virtual void CollectionChanged() = 0;
  // A message whose byte 6 is 0x0F (the last block of a numbered dump) has been handled: decode
  // the collection now, before the rest of the input.
  virtual void DumpComplete() = 0;
};

// Sets the parse state to Idle with nothing seen yet.
void ResetReceiverState(bank::SysexBuffer& collection);

// Parses one piece of SysEx input byte by byte. `message` holds the message being received, from
// its F0 on; `collection` holds the kept dump messages and the parse state. A message may be split
// over pieces and a piece may hold several messages. Real-time bytes (a running clock) are passed
// over wherever they come, so a dump sent on a busy bus arrives as the box sent it.
void ReceiveSysex(const uint8_t* bytes, size_t length, bank::SysexBuffer& message, bank::SysexBuffer& collection,
                  ReceiverEvents& events);

}  // namespace transfer
