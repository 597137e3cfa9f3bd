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

// What the receiver reports while it parses; called in input order.
class ReceiverEvents {
 public:
  virtual ~ReceiverEvents() = default;
  virtual void Log(const std::string& line) = 0;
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
// over pieces and a piece may hold several messages.
void ReceiveSysex(const uint8_t* bytes, size_t length, bank::SysexBuffer& message, bank::SysexBuffer& collection,
                  ReceiverEvents& events);

}  // namespace transfer
