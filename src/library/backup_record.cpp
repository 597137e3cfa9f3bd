/*
 * Keeps the list by which a backup recognises its own files: a text file with one line per file,
 * giving size, hash and name. Read loads it into a map, Add and Forget change only that map, and
 * nothing reaches the disk until Write. Whether a file is still a backup's own is tested by
 * reading it again and comparing size and hash, so a file edited since then no longer counts.
 */
#include "backup_record.h"

#include <cinttypes>
#include <cstdio>
#include <filesystem>
#include <sstream>
#include <system_error>
#include <vector>

#include "platform/file_reader_core.h"
#include "platform/file_writer_core.h"

namespace library {

namespace fs = std::filesystem;

namespace {

// A record of 64 banks is a few kilobytes; more is not ours.
constexpr size_t kLongestRecord = size_t{1} << 20;

// Each line begins with '#', which is what makes Read pass over it.
constexpr const char* kHeading =
    "# Files that backups of the Knobrig64E Editor wrote here: size, hash, name. A backup replaces\n"
    "# or removes only these, and only while they hold what it wrote.\n";

// Reads a whole regular file of at most `limit` bytes; false for anything else.
bool ReadWhole(const fs::path& path, size_t limit, std::string& bytes) {
  std::error_code ec;
  const auto size = fs::file_size(path, ec);
  if (ec || size > limit) return false;
  bytes.resize(static_cast<size_t>(size) + 1);  // one more shows a file that grew meanwhile
  size_t count = 0;
  // A 10-byte file that grows to 12 fills the 11-byte buffer, so count is 11, not 10, and the read
  // fails; a file that shrank fails the same way.
  if (files::ReadFileStart(path.string(), reinterpret_cast<uint8_t*>(bytes.data()), bytes.size(), count) !=
          files::ReadStart::Read ||
      count != size)
    return false;
  bytes.resize(count);
  return true;
}

}  // namespace

BackupRecord::Print BackupRecord::PrintOf(std::string_view bytes) {
  uint64_t hash = 0xcbf29ce484222325ull;  // FNV-1a
  for (const char c : bytes) {
    // Without the cast, a byte from 0x80 up would be sign-extended where char is signed and change
    // the upper bits of the hash.
    hash ^= static_cast<uint8_t>(c);
    hash *= 0x100000001b3ull;
  }
  return {bytes.size(), hash};
}

BackupRecord BackupRecord::Read(const std::string& folder) {
  BackupRecord record;
  std::string text;
  if (!ReadWhole(fs::path(folder) / kFileName, kLongestRecord, text)) return record;
  std::istringstream lines(text);
  for (std::string line; std::getline(lines, line);) {
    unsigned long long size = 0, hash = 0;
    int nameAt = 0;
    if (line.empty() || line[0] == '#') continue;
    // %n is not counted in the result, hence 2. In "5 00000000000000ff 01 - A.syx" nameAt becomes
    // 19, and everything from there is the name, blanks included. A line that does not fit is
    // passed over and the rest still count.
    if (std::sscanf(line.c_str(), "%llu %16llx %n", &size, &hash, &nameAt) != 2 || nameAt <= 0 ||
        static_cast<size_t>(nameAt) >= line.size())
      continue;
    record.files_[line.substr(static_cast<size_t>(nameAt))] = {size, hash};
  }
  return record;
}

bool BackupRecord::Wrote(const std::string& folder, const std::string& fileName) const {
  const auto it = files_.find(fileName);
  if (it == files_.end()) return false;
  std::string bytes;
  // The recorded size serves as the limit, so a file that has grown is refused before its bytes
  // are read.
  return ReadWhole(fs::path(folder) / fileName, it->second.size, bytes) && PrintOf(bytes) == it->second;
}

void BackupRecord::Add(const std::string& fileName, std::string_view bytes) { files_[fileName] = PrintOf(bytes); }

void BackupRecord::Forget(const std::string& fileName) { files_.erase(fileName); }

bool BackupRecord::Write(const std::string& folder, std::string& error) const {
  std::string text = kHeading;
  for (const auto& [name, print] : files_) {
    std::error_code ec;
    if (!fs::exists(fs::symlink_status(fs::path(folder) / name, ec))) continue;
    char numbers[64];
    // At most 20 digits, 16 hex digits, two blanks and the end mark: 39 characters. The name is
    // appended outside this buffer, so its length does not matter.
    std::snprintf(numbers, sizeof numbers, "%" PRIu64 " %016" PRIx64 " ", print.size, print.hash);
    text += numbers + name + "\n";
  }
  return files::WriteWholeFile((fs::path(folder) / kFileName).string(), text, files::PeerWait::Never, error);
}

}  // namespace library
