// check, export, import, diff: banks in files.
#include <unistd.h>

#include <cstdio>
#include <ctime>
#include <memory>

#include "bank/bank_diff.h"
#include "bank/dump_codec.h"
#include "bank/bank_as_shown.h"
#include "bank/text_export.h"
#include "bank_input.h"
#include "commands.h"
#include "file_io.h"

namespace cli {

namespace {

// Standard output unless -o names a file; binary output is not sent to a terminal.
bool OutputTarget(const ParsedArgs& args, const char* command, bool binary, std::string& path, int& code) {
  // A missing -o becomes "-", standard output, while an -o given with an empty name is refused.
  // `code` is set only when this returns false.
  path = args.value("output", "-");
  if (path.empty()) {
    code = UsageError(command, "the output file name is empty");
    return false;
  }
  if (binary && path == "-" && ::isatty(STDOUT_FILENO)) {
    code = UsageError(command, "will not write a SysEx dump to a terminal; give -o FILE or redirect the output");
    return false;
  }
  return true;
}

}  // namespace

// Goes through all the files even after a bad one; a single unreadable or rejected file is enough
// to make the exit code kRejected. With several files each line carries its file's name.
int RunCheck(const ParsedArgs& args) {
  if (args.positional.empty()) return UsageError("check", "no file given");
  const bool prefix = args.positional.size() > 1;
  int code = kOk;
  for (const std::string& path : args.positional) {
    std::string bytes, error;
    bool cutShort = false;
    if (!ReadSysexBytes(path, bytes, cutShort, error)) {
      // Called for its message alone; the exit code is kept in `code` so that the loop can go on.
      Rejected(error);
      code = kRejected;
      continue;
    }
    LoadedBank bank = DecodeSysexFile(path, bytes);
    // The decoder is given only the path and the bytes, so the flag from reading has to be copied
    // over before NoteCutShort looks at it.
    bank.cutShort = cutShort;
    NoteCutShort(path, bank);
    for (const std::string& line : bank.lines) PrintLine(stdout, (prefix ? path + ": " : std::string()) + line);
    if (!bank.accepted) code = kRejected;
  }
  FlushLines(stdout);
  return code;
}

int RunExport(const ParsedArgs& args) {
  if (args.positional.size() != 1) return UsageError("export", "give exactly one .syx file");
  std::string out;
  int code = kOk;
  // Checked before the input is read, so a usage error comes first.
  if (!OutputTarget(args, "export", false, out, code)) return code;
  const std::string& path = args.positional[0];
  std::string bytes, error;
  bool cutShort = false;
  if (!ReadSysexBytes(path, bytes, cutShort, error)) return Rejected(error);
  LoadedBank bank = DecodeSysexFile(path, bytes);
  bank.cutShort = cutShort;
  NoteCutShort(path, bank);
  // Returning here, ahead of WriteOutput, means a rejected dump does not replace an earlier
  // export.
  if (!bank.accepted) {
    PrintErrors(bank.lines);
    return Rejected("'" + path + "' rejected; nothing written");
  }
  // As the window exports: the bank as the editor shows it. The header names this tool's build as
  // the window's names its own.
  const std::string text = bank::FormatTextExport(bank::ExportValuesFromImage(
      bank::BankAsShown(bank.image), std::string("Release : ") + __DATE__, bank::ExportDateText(std::time(nullptr))));
  if (!WriteOutput(out, text, error)) return Rejected(error);
  return kOk;
}

int RunImport(const ParsedArgs& args) {
  if (args.positional.size() != 1) return UsageError("import", "give exactly one text file");
  std::string out;
  int code = kOk;
  if (!OutputTarget(args, "import", true, out, code)) return code;
  const std::string& path = args.positional[0];
  std::string bytes, error;
  if (!ReadTextBytes(path, bytes, error)) return Rejected(error);
  const LoadedBank bank = ImportTextFile(path, bytes);
  if (!bank.accepted) {
    PrintErrors(bank.lines);
    return Rejected("'" + path + "' rejected; nothing written");
  }
  auto dump = std::make_unique<bank::SysexBuffer>();
  std::vector<std::string> log;
  // Zero means success. The log is printed only on failure, and then to standard error, so it
  // cannot mix with a dump written to standard output.
  if (bank::EncodeDump(bank.image, *dump, log) != 0) {
    PrintErrors(log);
    return kRejected;
  }
  // The length is given explicitly because a dump may contain zero bytes, at which a C string
  // would end.
  const std::string data(reinterpret_cast<const char*>(dump->data.data()), static_cast<size_t>(dump->byteCount));
  if (!WriteOutput(out, data, error)) return Rejected(error);
  return kOk;
}

// Each file may be SysEx or text, so a dump can be compared with an export. The exit code is kOk
// whether or not the banks differ; scripts have to look at the output.
int RunDiff(const ParsedArgs& args) {
  if (args.positional.size() != 2) return UsageError("diff", "give two bank files");
  LoadedBank banks[2];
  for (int i = 0; i < 2; ++i) {
    std::string error;
    // False here means the file could not be loaded at all; contents that were read but refused
    // show up in `accepted` below, with their reasons in `lines`.
    if (!LoadBankFile(args.positional[i], banks[i], error)) return Rejected(error);
    NoteCutShort(args.positional[i], banks[i]);
    if (!banks[i].accepted) {
      PrintErrors(banks[i].lines);
      return Rejected("'" + args.positional[i] + "' rejected");
    }
  }
  for (const std::string& line : bank::DiffBanks(banks[0].image, banks[1].image)) PrintLine(stdout, line);
  FlushLines(stdout);
  return kOk;
}

}  // namespace cli
