/*
 * Turns the bytes of a bank file, SysEx or text, into a LoadedBank with the lines to show for it.
 * LoadBankFile reads the file and LoadBankBytes picks the format from the name or the first byte,
 * then hands over to the SysEx decoder or the text importer. Failing to read a file and rejecting
 * its contents are separate results: the first is a false return, the second leaves accepted
 * false.
 */
#include "bank_input.h"

#include <algorithm>
#include <cctype>
#include <utility>

#include "bank/device_type.h"
#include "bank/dump_codec.h"
#include "bank/format.h"
#include "bank/sysex_buffer.h"
#include "bank/sysex_protocol.h"
#include "bank/text_import.h"
#include "file_io.h"

namespace cli {

namespace {

// Only the characters of s are lowered, so the suffix must be given in lower case.
bool EndsWithNoCase(const std::string& s, const std::string& suffix) {
  if (s.size() < suffix.size()) return false;
  return std::equal(suffix.begin(), suffix.end(), s.end() - static_cast<long>(suffix.size()),
                    [](char a, char b) { return std::tolower(static_cast<unsigned char>(a)) == b; });
}

}  // namespace

LoadedBank DecodeSysexFile(const std::string& path, const std::string& bytes) {
  LoadedBank out;
  const bank::DecodeResult r =
      bank::DecodeDump(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), out.image);
  out.lines = r.log;
  out.accepted = r.accepted;
  // The type is the fifth byte; going through uint8_t keeps values from 0x80 up from turning
  // negative, and -1 stands for a file too short to have one.
  if (r.accepted) {
    // The format text names the device type of the file's first message, as the window shows it.
    const int type = bytes.size() > 4 ? static_cast<uint8_t>(bytes[4]) : -1;
    out.lines.push_back("Copied SysEx Dump to Configuration Structure");
    out.lines.push_back(bank::Format("'%s' loaded (%s format)", path.c_str(), bank::DeviceTypeName(type)));
  }
  return out;
}

LoadedBank ImportTextFile(const std::string& path, const std::string& bytes) {
  LoadedBank out;
  const bank::ImportResult r = bank::ImportText(bytes);
  out.accepted = r.accepted;
  // A rejected text leaves the default image in place, never a half-filled one.
  if (r.accepted) out.image = r.image;
  for (const bank::ImportError& e : r.errors) {
    out.lines.push_back(e.line > 0 ? bank::Format("%s:%d: %s", path.c_str(), e.line, e.message.c_str())
                                   : bank::Format("%s: %s", path.c_str(), e.message.c_str()));
  }
  return out;
}

bool ReadSysexBytes(const std::string& path, std::string& bytes, bool& cutShort, std::string& error) {
  return ReadInput(path, bank::kSysexBufferCapacity, bytes, cutShort, error);
}

bool ReadTextBytes(const std::string& path, std::string& bytes, std::string& error) {
  bool truncated = false;
  if (!ReadInput(path, kBankTextLimit, bytes, truncated, error)) return false;
  if (truncated) {
    error = "'" + path + "' is too large for a bank text";
    return false;
  }
  return true;
}

bool LoadBankBytes(const std::string& path, std::string bytes, bool truncated, LoadedBank& bank, std::string& error) {
  const bool ini = EndsWithNoCase(path, ".ini"), syx = EndsWithNoCase(path, ".syx");
  const bool text = ini || (!syx && (bytes.empty() || static_cast<uint8_t>(bytes[0]) != sysex::kStart));
  if (text && truncated) {
    error = "'" + path + "' is too large for a bank text";
    return false;
  }
  // This must be worked out before the resize hides the real length. A 300000-byte SysEx file
  // named "a.dat" is read whole under the text limit, then trimmed here and marked as cut short.
  const bool cutShort = !text && (truncated || bytes.size() > bank::kSysexBufferCapacity);
  if (!text && bytes.size() > bank::kSysexBufferCapacity) bytes.resize(bank::kSysexBufferCapacity);
  bank = text ? ImportTextFile(path, bytes) : DecodeSysexFile(path, bytes);
  // Set after the assignment above, which replaces the whole struct.
  bank.cutShort = cutShort;
  return true;
}

bool LoadBankFile(const std::string& path, LoadedBank& bank, std::string& error) {
  std::string bytes;
  bool truncated = false;
  const size_t limit = EndsWithNoCase(path, ".syx") ? bank::kSysexBufferCapacity : kBankTextLimit;
  if (!ReadInput(path, limit, bytes, truncated, error)) return false;
  return LoadBankBytes(path, std::move(bytes), truncated, bank, error);
}

}  // namespace cli
