#pragma once
#include <array>
#include <cstdint>
#include <string>

namespace transfer {

// Asks the box to switch to bank 0..63.
std::array<uint8_t, 8> BankChangeRequest(int deviceType, int deviceId, int bank);
// Asks the box to dump its current bank.
std::array<uint8_t, 7> DumpRequest(int deviceId);

std::string BankChangeLogText(int deviceType, int deviceId, int bank);
std::string DumpRequestLogText(int deviceId);

// The bank byte of a request for the bank number the user sees (1..64).
inline int BankByte(int bankNumber) { return (bankNumber - 1) & 0x7F; }

// The box waits this long after a bank change before it takes the next request.
constexpr int kBankChangeWaitMs = 1000;

}  // namespace transfer
