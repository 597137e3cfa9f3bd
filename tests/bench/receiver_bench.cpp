// Receiver throughput: dumps in 2048-byte pieces through the byte-by-byte parser.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "bank/default_bank.h"
#include "bank/dump_codec.h"
#include "transfer/receiver.h"
#include "support/encoded_bank.h"

namespace {

// Sixty encoded copies of the default bank are joined into one input, and each iteration feeds it
// to ReceiveSysex in pieces of the benchmark's argument. The two buffers keep their state between
// calls, so a dump may be split at any piece boundary. DumpComplete zeroes the collection's
// counts.
struct Quiet : transfer::ReceiverEvents {
  bank::SysexBuffer* collection = nullptr;
  size_t lines = 0;
  void Log(const std::string&) override { ++lines; }
  void CollectionChanged() override {}
  void DumpComplete() override { collection->byteCount = collection->blockCount = 0; }
};

void BM_ReceiveDumps(benchmark::State& state) {
  const std::vector<uint8_t> dump = EncodedDump(bank::DefaultBankImage());
  std::vector<uint8_t> input;
  for (int k = 0; k < 60; ++k) input.insert(input.end(), dump.begin(), dump.end());
  auto message = std::make_unique<bank::SysexBuffer>();
  auto collection = std::make_unique<bank::SysexBuffer>();
  transfer::ResetReceiverState(*collection);
  Quiet events;
  // Needed before the first piece, since DumpComplete dereferences this pointer without a check.
  events.collection = collection.get();
  const size_t piece = static_cast<size_t>(state.range(0));
  for (auto _ : state) {
    // A piece size of 0 would never advance.
    for (size_t at = 0; at < input.size(); at += piece)
      transfer::ReceiveSysex(input.data() + at, std::min(piece, input.size() - at), *message, *collection, events);
    benchmark::DoNotOptimize(collection->byteCount);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * input.size()));
}
BENCHMARK(BM_ReceiveDumps)->Arg(2048)->Arg(265)->Arg(16);

}  // namespace

BENCHMARK_MAIN();
