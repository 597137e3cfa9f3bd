#pragma once
#include "bank/bank_image.h"

// Where an incoming short message goes: the learn boxes come first, then the virtual box.
namespace emulation {

// Note On up to Pitch Bend: Note Off and the system messages are never learnt or followed.
constexpr bool IsLearnableStatus(int status) { return status >= 0x90 && status < 0xF0; }

enum class IncomingRoute { Ignore, LearnEncoder, LearnButton, VirtualBox };

IncomingRoute RouteIncoming(int status, bool learnEncoder, bool learnButton);

// True when the message carries encoder n's event: its status and first data byte.
bool CarriesEncoderEvent(const bank::BankImage& image, int n, int status, int data1);

}  // namespace emulation
