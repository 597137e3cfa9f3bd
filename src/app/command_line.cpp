/*
 * Reads the editor's arguments in two passes. The first scans the raw argv for options that only
 * print something and end the program; the second works on an argument list and yields either one
 * file name or an exit code for an unknown option.
 */
#include "command_line.h"

#include <cstdio>
#include <cstring>

namespace {

const char* const kHelp =
    "Usage: knobrig64e-editor [FILE.syx]\n"
    "Edits, stores and transfers banks of the Knobrig64E MIDI controller. It starts with the\n"
    "built-in \"Sample Bank\"; with FILE.syx it then opens that file as \"Open Sysex File\" does.\n"
    "\n"
    "  -h, --help     show this help\n"
    "      --version  show the version\n"
    "\n"
    "The window also takes Qt's options (for example -platform, -style). See man knobrig64e-editor.\n";

}  // namespace

int AnswerInfoOptions(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    // After "--" come only names, so "-- --help" prints nothing here.
    if (std::strcmp(argv[i], "--") == 0) break;
    if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
      std::fputs(kHelp, stdout);
      return 0;
    }
    if (std::strcmp(argv[i], "--version") == 0) {
      std::printf("knobrig64e-editor %s\n", KNOBRIG_VERSION);
      return 0;
    }
  }
  return -1;
}

bool BankFileArgument(const QStringList& arguments, QString& file, int& exitCode) {
  file.clear();
  QStringList rest = arguments.mid(1);
  // A leading "--" lets a file name start with a dash, as in "-- -x.syx"; a lone "-" also passes
  // as a name.
  if (!rest.isEmpty() && rest.first() == "--") {
    rest.removeFirst();
  } else if (!rest.isEmpty() && rest.first().startsWith('-') && rest.first() != "-") {
    std::fprintf(stderr, "knobrig64e-editor: unknown option '%s'\nTry 'knobrig64e-editor --help'.\n",
                 rest.first().toLocal8Bit().constData());
    exitCode = 2;
    return false;
  }
  // A file manager's "open with" gives one file; more than one opens none, as before.
  if (rest.size() == 1) file = rest.first();
  return true;
}
