// Reading a backup folder of 64 banks, as the library page does on the window's thread each time
// the folder changes (a backup under way writes one file per bank).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>

#include "bank/default_bank.h"
#include "bank/dump_codec.h"
#include "library/backup_names.h"
#include "library/library_entry.h"
#include "support/encoded_bank.h"

namespace {

namespace fs = std::filesystem;

fs::path MakeBackupFolder() {
  const fs::path dir = fs::temp_directory_path() / ("library_bench_" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  for (int b = 1; b <= library::kBankCount; ++b) {
    bank::BankImage im = bank::DefaultBankImage();
    im.setBankName("Bank " + std::to_string(b));
    const std::vector<uint8_t> dump = EncodedDump(im);
    std::ofstream(dir / library::BackupFileName(b, im.bankName()), std::ios::binary)
        .write(reinterpret_cast<const char*>(dump.data()), static_cast<std::streamsize>(dump.size()));
  }
  return dir;
}

void BM_ListBackupFolder64(benchmark::State& state) {
  const fs::path dir = MakeBackupFolder();
  for (auto _ : state) {
    const auto entries = library::ListLibraryFolder(dir.string());
    benchmark::DoNotOptimize(entries.size());
  }
  fs::remove_all(dir);
}
BENCHMARK(BM_ListBackupFolder64)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
