#include "program_runner.h"

#include <QProcess>

namespace {
QStringList Lines(const QByteArray& bytes) {
  QStringList lines = QString::fromLatin1(bytes).split('\n');
  if (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();
  return lines;
}
}  // namespace

QStringList ProgramRun::outLines() const { return Lines(out); }
QStringList ProgramRun::errLines() const { return Lines(err); }

ProgramRun RunProgram(const QString& program, const QStringList& args, const QByteArray& input, int timeoutMs) {
  ProgramRun run;
  QProcess p;
  p.start(program, args);
  if (!p.waitForStarted(10000)) return run;
  if (!input.isEmpty()) p.write(input);
  p.closeWriteChannel();
  if (!p.waitForFinished(timeoutMs)) {
    p.kill();
    p.waitForFinished();
  }
  run.out = p.readAllStandardOutput();
  run.err = p.readAllStandardError();
  if (p.exitStatus() == QProcess::NormalExit) run.exitCode = p.exitCode();
  return run;
}
