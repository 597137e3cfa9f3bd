#pragma once
#include <QByteArray>
#include <QString>
#include <QStringList>

// A finished run of one of the project's programs.
struct ProgramRun {
  int exitCode = -1;   // -1: did not start, crashed or timed out
  QByteArray out;      // standard output
  QByteArray err;      // standard error
  QStringList outLines() const;
  QStringList errLines() const;
};

// Runs `program` with `args` and waits for it (at most `timeoutMs`).
ProgramRun RunProgram(const QString& program, const QStringList& args, const QByteArray& input = {},
                      int timeoutMs = 60000);
