/*
 * Runs programs for tests in two ways. RunProgram feeds the input, waits for the end and returns
 * both output streams with the exit code; BackgroundProgram leaves the process running and gathers
 * its standard output in out_ whenever waitForLine or lines is called. Both split output into
 * lines with the same helper.
 */
#include "program_runner.h"

#include <QDeadlineTimer>
#include <algorithm>
#include <QProcess>

namespace {
QStringList Lines(const QByteArray& bytes) {
  QStringList lines = QString::fromLatin1(bytes).split('\n');
  // "a\nb\n" splits into "a", "b" and an empty piece after the last newline, which is no line and
  // is dropped.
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
  // Sends end of file; a program that reads its input to the end would otherwise wait until the
  // timeout.
  p.closeWriteChannel();
  if (!p.waitForFinished(timeoutMs)) {
    p.kill();
    p.waitForFinished();
  }
  run.out = p.readAllStandardOutput();
  run.err = p.readAllStandardError();
  // After a crash or a kill the code stays -1, while the output written until then is still
  // returned.
  if (p.exitStatus() == QProcess::NormalExit) run.exitCode = p.exitCode();
  return run;
}

BackgroundProgram::BackgroundProgram(const QString& program, const QStringList& args)
    : process_(std::make_unique<QProcess>()) {
  process_->setProcessChannelMode(QProcess::ForwardedErrorChannel);
  process_->start(program, args);
  process_->waitForStarted(10000);
}

BackgroundProgram::~BackgroundProgram() {
  if (process_->state() == QProcess::NotRunning) return;
  process_->terminate();
  if (!process_->waitForFinished(5000)) {
    process_->kill();
    process_->waitForFinished();
  }
}

bool BackgroundProgram::waitForLine(const QString& prefix, int timeoutMs) {
  QDeadlineTimer deadline(timeoutMs);
  while (true) {
    out_ += process_->readAllStandardOutput();
    // Searches everything gathered so far, so a line printed before this call counts too.
    for (const QString& line : Lines(out_)) {
      if (line.startsWith(prefix)) return true;
    }
    if (deadline.hasExpired() || process_->state() == QProcess::NotRunning) return false;
    process_->waitForReadyRead(static_cast<int>(std::max<qint64>(1, deadline.remainingTime())));
  }
}

QStringList BackgroundProgram::lines() {
  out_ += process_->readAllStandardOutput();
  return Lines(out_);
}
