// knobrig64e: the bank tool for the terminal, on the same core as the editor window.
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "bank/sysex_buffer.h"
#include "bank_input.h"
#include "commands.h"
#include "platform/terminal_text_core.h"

namespace cli {

namespace {

// Goes in front of messages and into usage lines. The port help below and the messages in
// midi_link.cpp spell the same name out as plain text, so a rename has to change those places too.
const char* const kTool = "knobrig64e";

// The stream is a parameter because the same text has two uses: help that was asked for goes to
// standard output, while a run without any command gets it on standard error together with kUsage.
void PrintToolHelp(FILE* to) {
  std::fprintf(to, "Usage: %s COMMAND [OPTIONS] [ARGUMENTS]\n\n", kTool);
  std::fprintf(to, "Checks, converts and compares Knobrig64E banks and sends them to the box or fetches them\n"
              "from it, exactly as the Knobrig64E Editor does.\n\nCommands:\n");
  // Names are padded to nine columns. "receive" and "restore", the longest now, have seven
  // letters; a name of ten or more would push its summary out of line with the others.
  for (const Command& c : Commands()) std::fprintf(to, "  %-9s %s\n", c.name, c.summary);
  std::fprintf(to, "\nOptions:\n  -h, --help     show this help, or with a command that command's help\n"
              "  --version      show the version\n\n"
              "Run '%s COMMAND --help' for a command's arguments. Exit status: 0 on success, 1 when an\n"
              "input is rejected, a transfer fails or standard output cannot be written, 2 on a usage\n"
              "error.\n",
              kTool);
}

// Writes to standard output, since both callers in Run answer a request for help. The description
// adds its own line ends; nothing follows it here, so each help text has to end with a newline.
void PrintCommandHelp(const Command& c) {
  std::printf("Usage: %s %s %s\n\n%s", kTool, c.name, c.synopsis, c.description);
}

// Matches the whole name, letter case included: "Send" or "exp" finds nothing. The pointer leads
// into the static table of Commands(), so it stays valid for the rest of the run and must not be
// deleted. Null means no such command.
const Command* FindCommand(const std::string& name) {
  for (const Command& c : Commands()) {
    if (name == c.name) return &c;
  }
  return nullptr;
}

// This and the help texts after it are the descriptions that the rows of Commands() point to. They
// are prose only: an option is accepted because its row lists it, not because it is described
// here, so the text and the row have to be changed together.
const char* const kCheckHelp =
    "Decodes each file as the editor's \"Open Sysex File\" does and prints the lines the editor\n"
    "logs for it: the decoder's error lines for a rejected file, or \"Copied SysEx Dump to\n"
    "Configuration Structure\" and the loaded line. With more than one file each line begins with\n"
    "the file's name. Exit status 1 when any file is rejected or cannot be read.\n";

const char* const kExportHelp =
    "Writes the bank of a .syx file as the editor's text export (the banktool .ini format, CR LF\n"
    "line ends), the same text the editor writes for that bank.\n\n"
    "Options:\n  -o, --output OUT.ini   write to this file instead of standard output\n";

const char* const kImportHelp =
    "Reads a text export back into a bank and writes it as a numbered SysEx dump of 16 blocks.\n"
    "Reserved bytes, which the text does not carry, come from the built-in default bank. A\n"
    "malformed or missing line is reported with its line number and nothing is written.\n\n"
    "Options:\n  -o, --output OUT.syx   write to this file instead of standard output\n";

const char* const kDiffHelp =
    "Prints the fields in which bank B differs from bank A, one line each, as the editor names\n"
    "them, for example \"Encoder 2.5 Max: 7F -> 40\". Each bank is a .syx file or a text export\n"
    "(.ini). Nothing is printed when the banks are equal; the exit status is 0 either way.\n";

const char* const kPortsHelp =
    "Lists the MIDI input and output ports, as the editor's port lists show them.\n";

// How a port is found by its name, for the help of send and receive.
#define PORT_NAMES_HELP                                                                               \
  "A port is named by its whole name as 'knobrig64e ports' lists it, by its client's name (also\n"    \
  "without a last word In or Out, so that \"Knobrig64E Box\" names both ports of that box), or by a\n" \
  "part of its name that no other port holds; letters match in either case. The editor's own\n"     \
  "ports are never chosen.\n"

// The closing port rules are a macro and not a constant because the compiler joins neighbouring
// string literals only; that way send and receive share one wording and each help text is still a
// single string.
const char* const kSendHelp =
    "Uploads the bank of FILE (.syx or .ini) to a box as the editor's \"Send Sysex\" does: a bank\n"
    "change request, one second's wait, then the 16 blocks one per delay, each with the device ID in\n"
    "its command byte. Every reply of the box is printed as the editor logs it, and a last line\n"
    "counts the box's replies to the blocks; it waits up to 2 seconds after the last block for them.\n"
    "The exit status is 1 when the box sent an error reply, no reply at all, or, once it has\n"
    "answered at all, fewer acknowledges than blocks (the box went away); the message says which.\n\n"
    "Options:\n"
    "  -p, --port NAME        the box's MIDI ports: the output port and the input port for its\n"
    "                         replies that NAME names (see below)\n"
    "      --in NAME          the input port for the replies, when its name differs\n"
    "      --out NAME         the output port towards the box, when its name differs\n"
    "  -d, --device-id N      device ID of the box, 0..7 (default 0)\n"
    "  -b, --bank N           bank number, 1..64 (default 1)\n"
    "      --delay MS         delay between blocks in milliseconds, 0..1000 (default 750)\n"
    "      --no-replies-ok    a box that sends no reply at all is a success (for boxes that never\n"
    "                         acknowledge)\n"
    "\n" PORT_NAMES_HELP;

const char* const kReceiveHelp =
    "Requests a bank from a box as the editor's \"Request Sysex Dump\" does: a bank change request,\n"
    "one second's wait, then the dump request. Every message of the box is printed as the editor\n"
    "logs it; when the dump has been received and checked it is written as a .syx file.\n\n"
    "Options:\n"
    "  -p, --port NAME        the box's MIDI ports (the input and the output that NAME names)\n"
    "      --in NAME          the input port the dump comes in on, when its name differs\n"
    "      --out NAME         the output port the requests go out on, when its name differs\n"
    "  -d, --device-id N      device ID of the box, 0..7 (default 0)\n"
    "  -b, --bank N           bank number, 1..64 (default 1)\n"
    "  -o, --output OUT.syx   write the dump to this file instead of standard output\n"
    "  -t, --timeout S        give up when the box has been silent for S seconds after the request\n"
    "                         or after a block of its dump, 1..3600 (default 10)\n"
    "\n" PORT_NAMES_HELP;

// The text sets --in and --out on one line, but they are separate options with a value each, as
// the row for backup in Commands() has them.
const char* const kBackupHelp =
    "Fetches every bank of a box into the folder DIR (made if missing), one after the other: a\n"
    "bank change request, one second's wait, the dump request, then the dump, checked and written as\n"
    "\"NN - <bank name>.syx\", the names the editor's \"Back Up Box...\" gives. A file is replaced only\n"
    "by a dump that was checked; an older file of the same bank under another name is removed. A bank\n"
    "whose dump is rejected or does not come within 5 seconds is asked for once more, then skipped.\n"
    "An interrupt (Ctrl+C) stops after the bank under way and keeps the files written. Exit status\n"
    "1 when any bank was not saved.\n\n"
    "Options:\n"
    "  -p, --port NAME        the box's MIDI port (input and output of that name)\n"
    "      --in NAME, --out NAME  the box's two ports one by one\n"
    "  -d, --device-id N      device ID of the box, 0..7 (default 0)\n"
    "      --banks N|A-B      only these banks (default 1-64)\n"
    "  -v, --verbose          print every message as the editor logs it\n";

// The -y described here is a switch without a value in the table, so a word after it is not taken
// as its value.
const char* const kRestoreHelp =
    "Uploads the banks of a backup folder DIR (or of the \"NN ...syx\" files named) to their bank\n"
    "numbers NN, as the editor's \"Restore Box...\" does: for each, a bank change request, one\n"
    "second's wait, then the 16 blocks one per delay. It first lists what goes where and asks once;\n"
    "files without a bank number, without a valid bank or with a second file for the same bank are\n"
    "left out. The box's acknowledge and error replies to each bank's blocks are counted, as the\n"
    "editor's upload summary counts them; an error reply to the bank change also fails the bank. An\n"
    "interrupt stops after the bank under way. Exit status 1 when a bank was left out, answered with\n"
    "an error or not acknowledged.\n\n"
    "Options:\n"
    "  -p, --port NAME        the box's MIDI port (input and output of that name)\n"
    "      --in NAME, --out NAME  the box's two ports one by one\n"
    "  -d, --device-id N      device ID of the box, 0..7 (default 0)\n"
    "      --delay MS         delay between blocks in milliseconds, 0..1000 (default 750)\n"
    "  -y, --yes              do not ask (needed when standard input is not a terminal)\n"
    "  -v, --verbose          print every message as the editor logs it\n";

}  // namespace

// The one table behind the tool: Run looks a command up here, parses its arguments by the row's
// options and calls the function at the row's end, and PrintToolHelp lists the rows in this order.
// An option is its long name, its short letter (0 for none) and whether it takes a value, so
// {"delay", 0, true} is --delay MS without a short form and {"yes", 'y', false} a plain switch. A
// new command needs a row here and a function with the signature of the others.
const std::vector<Command>& Commands() {
  static const std::vector<Command> commands = {
      {"check", "FILE...", "decode .syx files and print what the editor logs", kCheckHelp, {}, RunCheck},
      {"export", "FILE.syx [-o OUT.ini]", "write a bank as the editor's text export", kExportHelp,
       {{"output", 'o', true}}, RunExport},
      {"import", "FILE.ini [-o OUT.syx]", "read a text export back into a SysEx dump", kImportHelp,
       {{"output", 'o', true}}, RunImport},
      {"diff", "A B", "list the fields in which two banks differ", kDiffHelp, {}, RunDiff},
      {"ports", "", "list the MIDI input and output ports", kPortsHelp, {}, RunPorts},
      {"send", "FILE --port NAME [--in NAME] [--out NAME] [--device-id N] [--bank N] [--delay MS] [--no-replies-ok]",
       "upload a bank to a box", kSendHelp,
       {{"port", 'p', true}, {"in", 0, true}, {"out", 0, true}, {"device-id", 'd', true}, {"bank", 'b', true},
        {"delay", 0, true}, {"no-replies-ok", 0, false}},
       RunSend},
      {"receive", "--port NAME [--in NAME] [--out NAME] [--device-id N] [--bank N] [-o OUT.syx] [--timeout S]",
       "request a bank from a box", kReceiveHelp,
       {{"port", 'p', true}, {"in", 0, true}, {"out", 0, true}, {"device-id", 'd', true}, {"bank", 'b', true},
        {"output", 'o', true}, {"timeout", 't', true}},
       RunReceive},
      {"backup", "DIR --port NAME [--device-id N] [--banks A-B] [--verbose]", "save every bank of a box into a folder",
       kBackupHelp,
       {{"port", 'p', true}, {"in", 0, true}, {"out", 0, true}, {"device-id", 'd', true}, {"banks", 0, true},
        {"verbose", 'v', false}},
       RunBackup},
      {"restore", "DIR|FILE... --port NAME [--device-id N] [--delay MS] [--yes] [--verbose]",
       "upload a backup folder's banks to a box", kRestoreHelp,
       {{"port", 'p', true}, {"in", 0, true}, {"out", 0, true}, {"device-id", 'd', true}, {"delay", 0, true},
        {"yes", 'y', false}, {"verbose", 'v', false}},
       RunRestore},
  };
  return commands;
}

// Returns the exit status so that a caller can end with "return UsageError(...)". For command
// "send" and message "x" it prints "knobrig64e send: x" and then "Try 'knobrig64e send --help'."
int UsageError(const char* command, const std::string& message) {
  // A null command means that none has been recognised yet; the hint then leads to the general
  // help. The test has to come first, as a null pointer must not be appended to a string.
  const std::string who = command ? std::string(kTool) + " " + command : std::string(kTool);
  // The message can hold words the user typed, such as an unknown command's name, so it goes
  // through PrintLine and its terminal filter. The hint below is built from the table's own names
  // and is printed directly.
  PrintLine(stderr, who + ": " + message);
  std::fprintf(stderr, "Try '%s --help'.\n", who.c_str());
  return kUsage;
}

// Prints the message on standard error and returns kRejected, to be used as "return
// Rejected(...)". Only the first line carries the tool's name: "a\n  b" comes out as "knobrig64e:
// a" and then "  b".
int Rejected(const std::string& message) {
  // A message of several lines (the ports a name matches) keeps its line breaks.
  size_t at = 0;
  std::string prefix = std::string(kTool) + ": ";
  while (true) {
    // For "ab\ncd" the first pass finds the break at 2 and prints characters 0 to 1; the second
    // starts at 3, finds no break, prints the rest and ends the loop. An empty message still
    // prints the prefix, and one that ends in a line break gives an empty last line.
    const size_t nl = message.find('\n', at);
    PrintLine(stderr, prefix + message.substr(at, nl == std::string::npos ? std::string::npos : nl - at));
    if (nl == std::string::npos) break;
    at = nl + 1;
    prefix.clear();
  }
  return kRejected;
}

// Prints the lines as they are, without the tool's name in front, and leaves the exit status to
// the caller. An empty list prints nothing.
void PrintErrors(const std::vector<std::string>& lines) {
  for (const std::string& l : lines) PrintLine(stderr, l);
}

namespace {

// Lasts for the whole run: NoteWrite sets it while a command prints, and CheckStandardOutput reads
// it once the command has returned, so a failure halfway is still reported when later writes
// succeed.
int standardOutputError = 0;  // why the first write to standard output failed; 0 while none has

// Has to be called right after the write, because it takes the reason from errno and another
// library call in between could change it. Failures on other streams are ignored, and the first
// reason is kept, since later ones may only follow from it.
void NoteWrite(FILE* to, bool written) {
  // EIO fills in when the library gave no reason: storing 0 would read as "no failure".
  if (!written && to == stdout && standardOutputError == 0) standardOutputError = errno != 0 ? errno : EIO;
}

}  // namespace

// The text is an argument and not the format, so a percent sign in a file or bank name prints as
// itself. A good result here may only mean that the line reached the stream's buffer; a full disk
// can show up as late as the flush.
void PrintLine(FILE* to, const std::string& line) {
  NoteWrite(to, std::fprintf(to, "%s\n", text::ForTerminal(line).c_str()) >= 0);
}

// Pushes buffered lines out now and records a failure just as PrintLine does.
void FlushLines(FILE* to) { NoteWrite(to, std::fflush(to) == 0); }

// Only a remark: it returns nothing, so a file that was cut short does not change the exit status
// by itself. It goes to standard error to stay out of a bank or text that the command writes to
// standard output.
void NoteCutShort(const std::string& path, const LoadedBank& bank) {
  if (!bank.cutShort) return;
  PrintLine(stderr, std::string(kTool) + ": note: '" + path + "' holds more than " +
                        std::to_string(bank::kSysexBufferCapacity) + " bytes; only the first " +
                        std::to_string(bank::kSysexBufferCapacity) + " were read");
}

// What a command wrote to standard output must have arrived there: a full disk or a device that
// refuses it fails the command, also one that had succeeded.
int CheckStandardOutput(int code) {
  // NoteWrite reads errno if the flush fails; cleared here, it cannot hold the code of some
  // earlier, unrelated call.
  errno = 0;
  FlushLines(stdout);
  // The help and version texts are written with printf and skip NoteWrite. The stream's error flag
  // stays set after such a failure and reveals it here, but the reason is lost by then, hence the
  // general EIO.
  if (standardOutputError == 0 && std::ferror(stdout)) standardOutputError = EIO;
  if (standardOutputError == 0) return code;
  PrintLine(stderr, std::string(kTool) + ": cannot write to standard output: " + std::strerror(standardOutputError));
  // Only a success is turned into a failure. An export that went well but whose text did not
  // arrive ends with kRejected, while a command that already returned kUsage keeps that status.
  return code == kOk ? kRejected : code;
}

// Picks what to do from the first argument and returns the exit status. It returns on every path
// and never calls exit, so that Main can check standard output after each of them.
int Run(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  // A call without a command is a usage error, so the help goes to standard error and standard
  // output stays empty for a script that reads it.
  if (args.empty()) {
    PrintToolHelp(stderr);
    return kUsage;
  }
  const std::string first = args[0];
  // Only the bare word "help" takes a command after it: "help send" prints what "send --help"
  // prints, while "--help send" shows the general help. Words after the command's name are
  // ignored.
  if (first == "-h" || first == "--help" || first == "help") {
    if (first == "help" && args.size() > 1) {
      const Command* c = FindCommand(args[1]);
      if (!c) return UsageError(nullptr, "unknown command '" + args[1] + "'");
      PrintCommandHelp(*c);
      return kOk;
    }
    PrintToolHelp(stdout);
    return kOk;
  }
  if (first == "--version") {
    std::printf("%s %s\n", kTool, KNOBRIG_VERSION);
    return kOk;
  }
  const Command* c = FindCommand(first);
  if (!c) return UsageError(nullptr, "unknown command '" + first + "'");
  ParsedArgs parsed;
  std::string error;
  // The command's name is left out, so the parser sees only what follows it and knows only the
  // options of that row. An option of another command is thus not among those it is given.
  if (!ParseArgs(std::vector<std::string>(args.begin() + 1, args.end()), c->options, parsed, error)) {
    return UsageError(c->name, error);
  }
  // Comes before the command is run, so "send --help" prints its text without opening a port or
  // reading a file.
  if (parsed.help) {
    PrintCommandHelp(*c);
    return kOk;
  }
  return c->run(parsed);
}

// The check has to come last: anything printed to standard output after it would go out without
// its failure changing the exit status.
int Main(int argc, char** argv) { return CheckStandardOutput(Run(argc, argv)); }

}  // namespace cli

// The signal is ignored before any command can write. A write beyond the limit then fails with
// EFBIG, and on standard output that takes the same way as a full disk, through NoteWrite to
// CheckStandardOutput.
int main(int argc, char** argv) {
  // A file-size limit then fails the write, which is reported, instead of ending the program.
  std::signal(SIGXFSZ, SIG_IGN);
  return cli::Main(argc, argv);
}
