#pragma once
// The main of the benchmarks that need the toolkit: offscreen unless a platform is given, a
// settings folder of their own, the offscreen platform's warnings about raises and size hints
// left out, then every benchmark. `prepare` runs once the application object exists; what it
// returns is kept until the benchmarks have run, and goes before the application object.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QTemporaryDir>
#include <cstdio>

inline void QuietPlatformWarnings(QtMsgType type, const QMessageLogContext&, const QString& message) {
  if (type == QtWarningMsg && message.startsWith("This plugin does not support")) return;
  std::fprintf(stderr, "%s\n", qPrintable(message));
}

template <typename Prepare>
int RunWindowBenchmarks(int argc, char** argv, Prepare prepare) {
  qInstallMessageHandler(QuietPlatformWarnings);
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QTemporaryDir settings;  // the user's own settings stay untouched
  qputenv("XDG_CONFIG_HOME", settings.path().toLocal8Bit());
  QApplication app(argc, argv);
  [[maybe_unused]] auto kept = prepare();
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}

inline int RunWindowBenchmarks(int argc, char** argv) {
  return RunWindowBenchmarks(argc, argv, [] { return 0; });
}
