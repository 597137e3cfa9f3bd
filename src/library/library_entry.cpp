/*
 * Reads .syx files into entries that describe them and hold their decoded bank. ReadLibraryEntry
 * does the work for one file and reports failure in the entry's problem text instead of throwing
 * it away; ListLibraryFolder applies it to a folder and sorts the outcome.
 */
#include "library_entry.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "backup_names.h"
#include "bank/device_type.h"
#include "bank/dump_codec.h"
#include "bank/format.h"
#include "bank/sysex_buffer.h"
#include "platform/file_reader_core.h"

namespace library {

namespace fs = std::filesystem;

namespace {

bool HasSyxExtension(const fs::path& path) {
  std::string ext = path.extension().string();
  // Setting bit 0x20 makes ASCII letters lower case and leaves the dot as it is, since 0x2E
  // already has that bit.
  std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return static_cast<char>(c | 0x20); });
  return ext == ".syx";
}

}  // namespace

LibraryEntry ReadLibraryEntry(const std::string& folder, const std::string& fileName) {
  LibraryEntry e;
  e.fileName = fileName;
  e.bank = BankOfFileName(fileName);
  const fs::path path = fs::path(folder) / fileName;
  std::error_code ec;
  const auto size = fs::file_size(path, ec);
  e.size = ec ? 0 : static_cast<long long>(size);
  // The buffer is capped at the SysEx capacity, while e.size keeps the file's full length for the
  // summary.
  std::vector<uint8_t> bytes(static_cast<size_t>(std::min<long long>(e.size, bank::kSysexBufferCapacity)));
  size_t count = 0;
  const files::ReadStart read = files::ReadFileStart(path.string(), bytes.data(), bytes.size(), count);
  if (read != files::ReadStart::Read) {
    e.problem = read == files::ReadStart::NotRegular ? "not a regular file" : "cannot be read";
    return e;
  }
  // Fewer bytes may have been read than the buffer holds; the rest must not reach the decoder.
  bytes.resize(count);
  e.deviceType = bytes.size() > 4 ? bank::DeviceTypeName(bytes[4]) : bank::DeviceTypeName(0);
  const bank::DecodeResult r = bank::DecodeDump(bytes.data(), bytes.size(), e.image);
  e.valid = r.accepted;
  e.blocks = r.blocks;
  if (e.valid) {
    e.bankName = e.image.bankName();
  } else {
    e.problem = r.log.empty() ? "holds no bank" : r.log.front();
  }
  return e;
}

std::vector<LibraryEntry> ListLibraryFolder(const std::string& folder) {
  std::vector<LibraryEntry> entries;
  std::error_code ec;
  // An error while stepping ends the loop and keeps the entries read so far.
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    // A separate error code, so that a file whose type cannot be told is skipped without ending
    // the listing.
    std::error_code typeError;
    if (!it->is_regular_file(typeError) || !HasSyxExtension(it->path())) continue;
    entries.push_back(ReadLibraryEntry(folder, it->path().filename().string()));
  }
  std::sort(entries.begin(), entries.end(), [](const LibraryEntry& a, const LibraryEntry& b) {
    // 1000 lies above the bank numbers 1 to 64, so files without one sort last.
    const int ka = a.bank ? a.bank : 1000, kb = b.bank ? b.bank : 1000;
    return ka != kb ? ka < kb : a.fileName < b.fileName;
  });
  return entries;
}

std::string EntrySummary(const LibraryEntry& e) {
  // The bank number comes from the file name, the bank name from the dump inside.
  const std::string where = e.bank ? bank::Format("bank %d", e.bank) : std::string("no bank number in its name");
  if (!e.valid) return bank::Format("%s: %s, %lld bytes, no valid bank (%s)", e.fileName.c_str(), where.c_str(), e.size, e.problem.c_str());
  return bank::Format("%s: \"%s\", %s: %d %s, %lld bytes, %s format", e.fileName.c_str(), e.bankName.c_str(), where.c_str(), e.blocks,
                      e.blocks == 1 ? "block" : "blocks", e.size, e.deviceType.c_str());
}

}  // namespace library
