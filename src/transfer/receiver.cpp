/*
 * Turns raw MIDI input into whole SysEx messages with a state machine. ReceiveSysex gathers the
 * current message in `message` and keeps its parse state in `collection`, so the same two buffers
 * must come back with the next piece of input. Once the closing F7 is in, HandleComplete sorts the
 * message: replies are logged and reported, Knobrig64E dump messages are added to the collection,
 * and the rest are logged without being kept.
 */
#include "receiver.h"

#include <algorithm>
#include <cstring>

#include "bank/device_type.h"
#include "bank/format.h"
#include "bank/sysex_protocol.h"

namespace transfer {

namespace {

constexpr int kCapacity = bank::kSysexBufferCapacity;

// Bytes that no longer fit are dropped without a report. validBytes() must not exceed kCapacity: a
// negative difference would become a huge size_t and lift the limit.
void Append(bank::SysexBuffer& buffer, const uint8_t* bytes, size_t n) {
  const int at = buffer.validBytes();
  const size_t take = std::min(n, static_cast<size_t>(kCapacity - at));
  std::memcpy(buffer.data.data() + at, bytes, take);
  buffer.byteCount = at + static_cast<int32_t>(take);
}

std::string ReplyBytes(const bank::SysexBuffer& message, int n) {
  std::string out;
  // Runs from byte 7 to the byte before the F7: a reply of 9 bytes gives just byte 7.
  for (int k = 7; k <= n - 2; ++k) out += bank::Format(" %02X", message.data[k]);
  return out;
}

BoxReply ReplyOf(const bank::SysexBuffer& message, int n, const bank::SysexBuffer& collection) {
  BoxReply r;
  r.kind = collection.rxCommand == sysex::kErrorReply ? BoxReply::Kind::Error : BoxReply::Kind::Acknowledge;
  r.deviceId = collection.rxDeviceId;
  // A reply of 7 bytes has its F7 at index 6, so there is a command only from 8 bytes on and a
  // code only from 9; otherwise they stay -1.
  if (n >= 8) r.command = message.data[sysex::kDataIndex];
  if (n >= 9) r.code = message.data[sysex::kDataIndex + 1];
  r.oversized = n > 20;
  return r;
}

void HandleComplete(bank::SysexBuffer& message, bank::SysexBuffer& collection, ReceiverEvents& events) {
  const int n = message.validBytes();
  const int command = collection.rxCommand;
  if (command == sysex::kErrorReply) {
    if (n > 20) events.Log("Received strange Error Response with too much bytes!");
    else if (n >= 9) events.Log("Received Error Code:" + ReplyBytes(message, n));
    else events.Log("Received Error Response - request failed!");
    events.Reply(ReplyOf(message, n, collection));
    return;
  }
  if (command == sysex::kAcknowledge) {
    if (n > 20) events.Log("Received strange Acknowledge message with too much bytes!");
    else if (n >= 9) events.Log("Received Acknowledge Code:" + ReplyBytes(message, n) + " - block upload was successfull");
    else events.Log("Received Acknowledge - block upload was successfull");
    events.Reply(ReplyOf(message, n, collection));
    return;
  }
  // In a message without data this is the F7 itself, which cannot pass for the last block number.
  const int byte6 = message.data[sysex::kBlockNumberIndex];
  collection.rxBlockNumber = byte6;
  const char* format = bank::DeviceTypeName(collection.rxDeviceType);
  const bool kept = collection.rxDeviceType == bank::kDeviceTypeKnobrig64E &&
                    (command == sysex::kSingleDump || command == sysex::kNumberedDump || command == sysex::kUninterpreted);
  if (kept) {
    // Each block number stands for 256 bytes of address: block 3 is logged as (@0x0300).
    const std::string suffix = command == sysex::kNumberedDump ? bank::Format("(@0x%04x)", byte6 * 256) : std::string();
    events.Log(bank::Format("Received SysEx block #%d from device %02X with %d bytes in %s format %s",
                            collection.blockCount + 1, collection.rxDeviceId, n, format, suffix.c_str()));
    // A message goes in whole or not at all; Append alone would cut it and leave a block without
    // its F7.
    if (collection.validBytes() + n > kCapacity) {
      events.Log("Buffer is full -- block ignored!!!");
    } else {
      Append(collection, message.data.data(), static_cast<size_t>(n));
      collection.blockCount += 1;
      events.CollectionChanged();
    }
  } else {
    events.Log(bank::Format("Received SysEx block from device %02X with %d bytes in %s format - cmd %02X (not saved).",
                            collection.rxDeviceId, n, format, command));
  }
  // Byte 6 alone decides, not the number of blocks kept.
  if (byte6 == sysex::kDumpBlocks - 1) events.DumpComplete();
}

}  // namespace

// Touches just the parse fields, so the dump messages already kept stay. No received byte can be
// -1, so it marks a value not seen yet.
void ResetReceiverState(bank::SysexBuffer& collection) {
  collection.rxState = kRxIdle;
  collection.rxDeviceType = -1;
  collection.rxDeviceId = -1;
  collection.rxCommand = -1;
  collection.rxBlockNumber = -1;
}

void ReceiveSysex(const uint8_t* bytes, size_t length, bank::SysexBuffer& message, bank::SysexBuffer& collection,
                  ReceiverEvents& events) {
  size_t i = 0;
  while (i < length) {
    const uint8_t c = bytes[i];
    // A reference into the collection: each change of state outlives the call, and a message can
    // go on in the next piece.
    int32_t& state = collection.rxState;

    // Data bytes of a message in progress: store the whole run at once.
    if (state == kRxInData && c < 0x80) {
      size_t j = i + 1;
      while (j < length && bytes[j] < 0x80) ++j;
      // A real-time byte ends the run too, and the next turn starts a new one: 10 20 F8 30 is
      // stored as 10 20, then 30.
      Append(message, bytes + i, j - i);
      i = j;
      continue;
    }
    ++i;
    // Has to come before the state handling, where a clock byte would count as an invalid status
    // byte and end the message.
    if (sysex::IsRealTime(c)) continue;  // neither stored nor a state change

    if (state != kRxIdle) {
      // Stored before the switch looks at it, so that HandleComplete finds the F7 in the message.
      if (message.validBytes() < kCapacity) Append(message, &c, 1);
      if (c >= 0x80 && c != sysex::kEnd)
        events.Log("Received invalid status byte during SysEx transfer --- receiver has been reset!");
    }

    switch (state) {
      case kRxIdle:
        if (c == sysex::kStart) {
          state = kRxAfterF0;
          collection.rxDeviceId = collection.rxCommand = collection.rxBlockNumber = -1;
          // Starting again at 1 also discards what a broken-off message left behind, since the
          // error paths below do not clear it.
          message.byteCount = 1;
          message.data[0] = sysex::kStart;
        }
        break;
      case kRxAfterF0:
        // The header is checked byte by byte. At the first mismatch the state falls back to idle,
        // where the rest of a foreign message is ignored up to the next F0.
        state = c == sysex::kHeader[1] ? kRxAfterFirstZero : kRxIdle;
        break;
      case kRxAfterFirstZero:
        state = c == sysex::kHeader[2] ? kRxAfterSecondZero : kRxIdle;
        break;
      case kRxAfterSecondZero:
        state = c == sysex::kHeader[3] ? kRxAfter7E : kRxIdle;
        break;
      case kRxAfter7E:
        if (c == sysex::kHeader[4]) {
          state = kRxAfterDeviceType;
          collection.rxDeviceType = c;
        } else {
          state = kRxIdle;
        }
        break;
      case kRxAfterDeviceType:
        if (c < 0x80) {
          state = kRxInData;
          collection.rxDeviceId = sysex::DeviceIdOf(c);
          collection.rxCommand = sysex::CommandOf(c);
        } else {
          state = kRxIdle;
          events.Log("Received corrupted data block!");
        }
        break;
      case kRxInData:
        if (c == sysex::kEnd) {
          state = kRxIdle;
          HandleComplete(message, collection, events);
          message.byteCount = 0;
        } else {
          // Data bytes were taken as a run above, so what gets here is a status byte other than
          // F7.
          state = kRxIdle;
          events.Log("Received corrupted data block!");
        }
        break;
      default:  // a state from a damaged buffer: start over
        state = kRxIdle;
        break;
    }
  }
}

}  // namespace transfer
