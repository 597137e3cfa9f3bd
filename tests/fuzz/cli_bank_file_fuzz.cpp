// What the command-line tool does with a bank file's bytes: told apart by name and first byte,
// decoded or imported, then exported, re-imported, encoded and compared as its commands do. No
// crash; a bank it accepts it can write as text and as SysEx and read back unchanged.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "bank/bank_as_shown.h"
#include "bank/bank_diff.h"
#include "bank/default_bank.h"
#include "bank/dump_codec.h"
#include "bank/sysex_buffer.h"
#include "bank/text_export.h"
#include "bank_input.h"

namespace {

std::string ExportText(const bank::BankImage& image) {
  return bank::FormatTextExport(bank::ExportValuesFromImage(bank::BankAsShown(image), "Release : fuzz", "today"));
}

}  // namespace

// The first byte picks the file's name and whether more bytes followed than were read.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  static const char* const names[] = {"bank.syx", "bank.ini", "bank", "BANK.SYX"};
  const std::string path = names[data[0] & 3];
  const bool truncated = (data[0] & 4) != 0;
  const std::string bytes(reinterpret_cast<const char*>(data + 1), size - 1);

  cli::LoadedBank loaded;
  std::string error;
  if (!cli::LoadBankBytes(path, bytes, truncated, loaded, error)) {
    if (error.empty()) __builtin_trap();
    return 0;
  }
  if (!loaded.accepted) {
    if (loaded.lines.empty()) __builtin_trap();  // a rejection always says why
    return 0;
  }

  // export, then import of that text: the same text again.
  const std::string text = ExportText(loaded.image);
  const cli::LoadedBank reread = cli::ImportTextFile("bank.ini", text);
  if (!reread.accepted || ExportText(reread.image) != text) __builtin_trap();

  // import writes SysEx; check reads it back as the same bank.
  static auto dump = std::make_unique<bank::SysexBuffer>();
  dump->byteCount = 0;
  std::vector<std::string> log;
  if (bank::EncodeDump(reread.image, *dump, log) != 0) __builtin_trap();
  const std::string syx(reinterpret_cast<const char*>(dump->data.data()), static_cast<size_t>(dump->byteCount));
  const cli::LoadedBank decoded = cli::DecodeSysexFile("bank.syx", syx);
  if (!decoded.accepted || decoded.image.bytes != reread.image.bytes) __builtin_trap();

  static const bank::BankImage start = bank::DefaultBankImage();
  bank::DiffBanks(start, loaded.image);
  return 0;
}
