/*
 * Tells from a status byte how long its short message is: channel messages by the high four bits,
 * system messages by the whole byte.
 */
#include "midi_message_core.h"

namespace midi {

int ShortMessageLength(int status) {
  if (status < 0x80 || status > 0xFF) return 0;
  switch (status & 0xF0) {
    case 0xC0:
    case 0xD0:
      return 2;
    case 0xF0:
      break;
    default:
      return 3;
  }
  switch (status) {
    case 0xF0:
    case 0xF7:
      return 0;
    case 0xF1:
    case 0xF3:
      return 2;
    case 0xF2:
      return 3;
    default:
      return 1;
  }
}

}  // namespace midi
