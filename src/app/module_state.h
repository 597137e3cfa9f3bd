#pragma once
#include "bank/bank_image.h"
#include "bank/sysex_buffer.h"

// Storage that lives for the whole run beside the main window, zeroed at start.
extern bank::BankImage BankImage;
extern bank::SysexBuffer MessageBuffer;
extern bank::SysexBuffer ReceiverBuffer;
extern bank::SysexBuffer SendBuffer;
