#pragma once
#include <cstddef>
#include <cstdint>

namespace midi {

// Bytes of the short message that begins with `status` (1 to 3); 0 for a byte that starts none
// (a data byte, SysEx start or end).
int ShortMessageLength(int status);

// True when a piece of input belongs to SysEx rather than to a short message.
inline bool IsSysexPiece(const uint8_t* bytes, size_t n) {
  return n > 0 && (bytes[0] == 0xF0 || bytes[0] == 0xF7 || bytes[0] < 0x80);
}

// Largest SysEx message handed to a port in one piece: RtMidi's JACK output (the command-line
// tool's) drops anything that does not fit its 16 KiB ring buffer without a word; the editor's
// own JACK port sends a message up to this length as one event.
constexpr int kMaxSysexMessage = 16000;

// Size of the pieces in which SysEx input reaches the program.
constexpr int kSysexPieceSize = 2048;

}  // namespace midi
