/*
 * Chooses one destination for an incoming message, the encoder winning when both learn flags are
 * set, and compares messages with an encoder's entry.
 */
#include "incoming.h"

namespace emulation {

IncomingRoute RouteIncoming(int status, bool learnEncoder, bool learnButton) {
  if (!IsLearnableStatus(status)) return IncomingRoute::Ignore;
  if (learnEncoder) return IncomingRoute::LearnEncoder;
  if (learnButton) return IncomingRoute::LearnButton;
  return IncomingRoute::VirtualBox;
}

bool CarriesEncoderEvent(const bank::BankImage& image, int n, int status, int data1) {
  if (n < 0 || n >= bank::kEncoderCount) return false;
  // The channel is part of the status, so 0xB1 does not match an entry with 0xB0.
  return status == (image.encoder(n, bank::kEncByte0) | 0x80) && data1 == image.encoder(n, bank::kEncByte1);
}

}  // namespace emulation
