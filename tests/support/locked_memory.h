#pragma once
#include <sys/mman.h>

#include <cstddef>
#include <fstream>
#include <string>

// The process's locked memory, as the kernel counts it.
inline size_t LockedBytes() {
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);)
    if (line.rfind("VmLck:", 0) == 0) return std::stoul(line.substr(6)) * 1024;
  return 0;
}

// An anonymous mapping of its own, unmapped at the end.
struct Mapping {
  explicit Mapping(size_t bytes)
      : length(bytes), at(mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0)) {}
  ~Mapping() { Unmap(); }
  Mapping(const Mapping&) = delete;
  Mapping& operator=(const Mapping&) = delete;
  void Unmap() {
    if (at != MAP_FAILED) munmap(at, length);
    at = MAP_FAILED;
  }
  size_t length;
  void* at;
};

// Whether this user may lock `bytes` (a mapping of its own is locked and let go again).
inline bool MayLock(size_t bytes) {
  Mapping probe(bytes);
  return mlock(probe.at, probe.length) == 0;
}
