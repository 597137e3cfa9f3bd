// The banktool text export of a full bank through the main window, pages stepped as a user's
// export steps them, written to a file.
#include <benchmark/benchmark.h>

#include <QApplication>
#include "platform/message_log_view.h"
#include <QTemporaryDir>

#include "support/test_windows.h"
#include "window_bench_main.h"

namespace {

void BM_ExportIniFileThroughWindow(benchmark::State& state) {
  TestWindows windows;
  TForm1& form = *windows.form;
  QTemporaryDir dir;
  const QString path = dir.filePath("bank.ini");
  for (auto _ : state) {
    form.ExportIniFile(path);
    if (form.ListBox->count() > 1000) {
      state.PauseTiming();
      form.ListBoxClick();
      state.ResumeTiming();
    }
  }
}
BENCHMARK(BM_ExportIniFileThroughWindow)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) { return RunWindowBenchmarks(argc, argv); }
