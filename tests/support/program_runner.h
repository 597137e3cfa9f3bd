#pragma once
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <memory>

class QProcess;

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

// A program that runs in the background for a test, such as the box simulator; stopped when the
// object goes.
class BackgroundProgram {
 public:
  BackgroundProgram(const QString& program, const QStringList& args);
  ~BackgroundProgram();

  // Waits until a line of its standard output begins with `prefix`.
  bool waitForLine(const QString& prefix, int timeoutMs = 10000);
  QStringList lines();  // its standard output so far

 private:
  std::unique_ptr<QProcess> process_;
  QByteArray out_;
};
