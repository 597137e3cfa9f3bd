#pragma once
#include <string>
#include <vector>

#include "args.h"

#include <cstdio>

namespace cli {

struct Command {
  const char* name;
  const char* synopsis;     // the arguments, as the usage line shows them
  const char* summary;      // one line for the tool's own help
  const char* description;  // the rest of the command's help: what it does and its options
  std::vector<OptionSpec> options;
  int (*run)(const ParsedArgs& args);
};

// Every command, in the order the help lists them.
const std::vector<Command>& Commands();

// Messages on standard error; these give the exit code to return.
int UsageError(const char* command, const std::string& message);
int Rejected(const std::string& message);

// Standard error, one line each, e.g. decoder lines of a rejected file.
void PrintErrors(const std::vector<std::string>& lines);

// One line of text for a person. Names and labels come from banks and the MIDI system: their
// control characters are shown escaped, never sent to the terminal.
void PrintLine(FILE* to, const std::string& line);
// Hands what was printed to `to` over at once. A failed write to standard output, here or in
// PrintLine, fails the command when it ends.
void FlushLines(FILE* to);

struct LoadedBank;
// Says on standard error that only the first part of an over-long .syx file was read.
void NoteCutShort(const std::string& path, const LoadedBank& bank);

// The box's ports and the transfer's numbers, as every command that talks to a box takes them.
struct TransferOptions {
  std::string in, out;  // the queries naming the box's two ports
  int deviceId = 0;
  int bank = 1;
};
// Reads --port (or --in and --out), --device-id and --bank; false with the exit code for a usage
// error.
bool ReadTransferOptions(const ParsedArgs& args, const char* command, TransferOptions& o, int& code);

// The command bodies (commands_files.cpp, commands_midi.cpp).
int RunCheck(const ParsedArgs& args);
int RunExport(const ParsedArgs& args);
int RunImport(const ParsedArgs& args);
int RunDiff(const ParsedArgs& args);
int RunPorts(const ParsedArgs& args);
int RunSend(const ParsedArgs& args);
int RunReceive(const ParsedArgs& args);
int RunBackup(const ParsedArgs& args);   // commands_box.cpp
int RunRestore(const ParsedArgs& args);

}  // namespace cli
