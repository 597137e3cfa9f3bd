#pragma once
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

// Committed test files: compared with what their recipe makes; with KNOBRIG_UPDATE_FIXTURES set
// the recipe's bytes are written instead (then review the diff before committing).
inline std::string FixturePath(const std::string& relative) { return std::string(KNOBRIG_TEST_DATA) + "/" + relative; }

inline std::string ReadFixture(const std::string& relative) {
  std::ifstream f(FixturePath(relative), std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
}

inline bool UpdatingFixtures() { return std::getenv("KNOBRIG_UPDATE_FIXTURES") != nullptr; }

inline void WriteFixture(const std::string& relative, const std::string& bytes) {
  std::ofstream f(FixturePath(relative), std::ios::binary | std::ios::trunc);
  f.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}
