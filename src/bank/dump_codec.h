#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "bank_image.h"
#include "sysex_buffer.h"

namespace bank {

constexpr int kBlockSize = 265;
constexpr int kNumberedDumpSize = 16 * kBlockSize;  // 4240
constexpr int kSingleDumpSize = 4103;

// What the decoder found in an input.
struct DecodeResult {
  bool accepted = false;           // no error: the image holds the decoded bank
  int blocks = 0;                  // complete blocks
  bool singleForm = false;         // form of the last dump header seen
  std::vector<std::string> log;    // error lines in input order, the final rejection line included
};

// Decodes a dump (numbered or single-block form) and picks it out of anything around it.
// On success the Note Off fix-up has been applied and `image` holds the bank; on rejection
// `image` is left exactly as it was.
DecodeResult DecodeDump(const uint8_t* data, size_t size, BankImage& image);

// Writes the 16 numbered blocks (device ID 0) into `out`; returns 0, or 1 with a log line
// should the byte count ever come out wrong.
int EncodeDump(const BankImage& image, SysexBuffer& out, std::vector<std::string>& log);

// Checksum of a numbered block over its block number and 256 data bytes.
uint8_t BlockChecksum(int blockNumber, const uint8_t* data256);

}  // namespace bank
