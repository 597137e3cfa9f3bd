#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

namespace files {

enum class ReadStart { Read, NotRegular, Unreadable };

// Reads at most `capacity` bytes from the start of a regular file into `data`; `count` holds how
// many came. A pipe or a device is not even opened: opening some already does something, and
// reading one would wait for whatever writes to it.
ReadStart ReadFileStart(const std::string& path, uint8_t* data, size_t capacity, size_t& count);

}  // namespace files
