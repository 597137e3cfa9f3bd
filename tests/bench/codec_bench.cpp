/*
 * Measures how fast a bank dump is decoded and encoded, using the default bank and no window.
 */
#include <benchmark/benchmark.h>

#include <memory>

#include "bank/default_bank.h"
#include "bank/dump_codec.h"

namespace {

void BM_DecodeDump(benchmark::State& state) {
  auto buf = std::make_unique<bank::SysexBuffer>();
  std::vector<std::string> log;
  // The dump is encoded once, outside the timed loop, so that the figures cover decoding alone.
  bank::EncodeDump(bank::DefaultBankImage(), *buf, log);
  bank::BankImage image;
  for (auto _ : state) {
    bank::DecodeResult r = bank::DecodeDump(buf->data.data(), static_cast<size_t>(buf->byteCount), image);
    benchmark::DoNotOptimize(r.accepted);
  }
  // Reports throughput as the dump's length times the number of decodes.
  state.SetBytesProcessed(state.iterations() * buf->byteCount);
}
BENCHMARK(BM_DecodeDump);

void BM_EncodeDump(benchmark::State& state) {
  auto buf = std::make_unique<bank::SysexBuffer>();
  const bank::BankImage image = bank::DefaultBankImage();
  std::vector<std::string> log;
  for (auto _ : state) {
    benchmark::DoNotOptimize(bank::EncodeDump(image, *buf, log));
  }
}
BENCHMARK(BM_EncodeDump);

}  // namespace

BENCHMARK_MAIN();
