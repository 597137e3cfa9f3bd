#pragma once
#include <QString>
#include <QStringList>

// The editor's command line: [FILE.syx], --help, --version.

// Answers --help and --version on standard output before any window exists; the exit code, or
// -1 when the window is to open.
int AnswerInfoOptions(int argc, char** argv);

// The bank file to open after the default bank, from the arguments the toolkit left (its own
// options taken out); empty when none is given. False, with the message on standard error and
// `exitCode` 2, for an option the editor does not know.
bool BankFileArgument(const QStringList& arguments, QString& file, int& exitCode);
