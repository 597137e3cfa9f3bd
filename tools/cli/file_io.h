#pragma once
#include <cstddef>
#include <string>

namespace cli {

// Reads at most `limit` bytes of a file ("-": standard input). `truncated` tells whether more
// followed. Gives false with a message when the file cannot be read.
bool ReadInput(const std::string& path, size_t limit, std::string& bytes, bool& truncated, std::string& error);

// Writes `bytes` to a file ("-": standard output) as a whole or not at all: a failed write leaves
// the old file as it was. A device or pipe is written in place.
bool WriteOutput(const std::string& path, const std::string& bytes, std::string& error);

}  // namespace cli
