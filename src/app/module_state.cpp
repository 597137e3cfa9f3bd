/*
 * Defines the bank image and message buffers shared across the program.
 */
#include "module_state.h"

bank::BankImage BankImage;
bank::SysexBuffer MessageBuffer;
bank::SysexBuffer ReceiverBuffer;
bank::SysexBuffer SendBuffer;
