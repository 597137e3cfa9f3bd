// The transfer job on a fake clock: what leaves when, what is logged and counted.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "../support/fake_clock.h"
#include "bank/default_bank.h"
#include "bank/dump_codec.h"
#include "bank/format.h"
#include "transfer/job.h"

using Bytes = std::vector<uint8_t>;
using std::chrono::milliseconds;

namespace {

std::unique_ptr<bank::SysexBuffer> Encoded(const bank::BankImage& image) {
  auto buf = std::make_unique<bank::SysexBuffer>();
  std::vector<std::string> log;
  bank::EncodeDump(image, *buf, log);
  return buf;
}

// What left, with the fake time (ms since the start) at which it left.
struct Sent {
  int at;
  Bytes bytes;
  std::string log;
};

// Polls the job as a caller would that wakes every millisecond, and records what it sends.
struct Driver {
  FakeClock clock;
  transfer::Job job;
  transfer::JobControls controls;
  std::vector<Sent> sent;
  std::vector<transfer::JobOutput> outputs;  // the polls that had something to do
  int elapsed = 0;

  transfer::JobOutput Poll() {
    transfer::JobOutput out = job.Poll(clock.Now(), controls);
    for (const transfer::Outgoing& m : out.messages) sent.push_back({elapsed, m.bytes, m.log});
    if (out.stepped) outputs.push_back(out);
    return out;
  }
  void Advance(int ms) {
    for (int k = 0; k < ms; ++k) {
      clock.Advance(milliseconds(1));
      ++elapsed;
      Poll();
    }
  }
  void RunToEnd(int limitMs = 30000) {
    while (job.Busy() && elapsed < limitMs) Advance(1);
  }
  int Deadline(const transfer::JobOutput& out) const {
    return elapsed + static_cast<int>(std::chrono::duration_cast<milliseconds>(*out.next - clock.Now()).count());
  }
};

Bytes Block(const bank::SysexBuffer& dump, int k, int deviceId) {
  Bytes b(dump.data.begin() + 265 * k, dump.data.begin() + 265 * (k + 1));
  b[5] = static_cast<uint8_t>((deviceId << 4) | 0x04);
  return b;
}

TEST(TransferJob, UploadWaitsOneSecondThenSendsSixteenBlocks) {
  Driver d;
  auto dump = Encoded(bank::DefaultBankImage());
  d.controls = {5, 750};
  d.job.StartUpload(*dump, 63);
  EXPECT_TRUE(d.job.Busy());
  EXPECT_TRUE(d.job.Uploading());
  EXPECT_EQ(d.job.BlocksTotal(), 16);
  EXPECT_EQ(d.job.BlocksSent(), 0);

  const transfer::JobOutput first = d.Poll();
  ASSERT_EQ(d.sent.size(), 1u);
  EXPECT_EQ(d.sent[0].bytes, (Bytes{0xF0, 0x00, 0x00, 0x7E, 0x45, 0x58, 0x3F, 0xF7}));
  EXPECT_EQ(d.sent[0].log, "Requested Knobrig64E Bank Change to #64 from Device ID 05");
  EXPECT_EQ(d.Deadline(first), 1000);
  EXPECT_EQ(d.job.CurrentPhase(), transfer::Job::Phase::Waiting);

  d.Advance(999);
  EXPECT_EQ(d.sent.size(), 1u);  // never early
  d.Advance(1);
  EXPECT_EQ(d.job.CurrentPhase(), transfer::Job::Phase::Sending);
  EXPECT_EQ(d.Deadline(d.outputs.back()), 1750);
  d.RunToEnd();

  ASSERT_EQ(d.sent.size(), 17u);
  for (int k = 0; k < 16; ++k) {
    const Sent& s = d.sent[static_cast<size_t>(k) + 1];
    EXPECT_EQ(s.at, 1000 + 750 * (k + 1)) << k;
    EXPECT_EQ(s.bytes, Block(*Encoded(bank::DefaultBankImage()), k, 5)) << k;
    EXPECT_EQ(s.log, bank::Format("Sent 265 bytes to Knobrig64E with device ID 05 (@0x%04x)", k * 256));
  }
  const transfer::JobOutput& last = d.outputs.back();
  EXPECT_TRUE(last.uploadFinished);
  EXPECT_FALSE(last.next.has_value());
  EXPECT_TRUE(last.countersChanged);
  EXPECT_EQ(last.bytesToSend, 4240);
  EXPECT_EQ(last.blocksToSend, 16);
  EXPECT_FALSE(d.job.Busy());
  EXPECT_EQ(d.job.BlocksSent(), 16);  // the bar can still show the whole upload
  EXPECT_EQ(d.job.CurrentPhase(), transfer::Job::Phase::Idle);
}

struct PacingCase {
  int delay;
  int interval;
};

class Pacing : public ::testing::TestWithParam<PacingCase> {};

TEST_P(Pacing, BlocksLeaveOneIntervalApart) {
  Driver d;
  auto dump = Encoded(bank::DefaultBankImage());
  d.controls = {0, GetParam().delay};
  d.job.StartUpload(*dump, 0);
  d.Poll();
  d.RunToEnd();
  ASSERT_EQ(d.sent.size(), 17u);
  for (int k = 1; k <= 16; ++k) EXPECT_EQ(d.sent[static_cast<size_t>(k)].at, 1000 + k * GetParam().interval) << k;
}

INSTANTIATE_TEST_SUITE_P(TransferJob, Pacing, ::testing::Values(PacingCase{0, 1}, PacingCase{1, 1}, PacingCase{750, 750}),
                         [](const auto& info) { return "delay_" + std::to_string(info.param.delay); });

TEST(TransferJob, DelayIsReadWhenTheBlocksBegin) {
  Driver d;
  auto dump = Encoded(bank::DefaultBankImage());
  d.controls = {0, 750};
  d.job.StartUpload(*dump, 0);
  d.Poll();
  d.Advance(500);
  d.controls.blockDelayMs = 20;  // changed during the wait
  d.Advance(500);
  d.controls.blockDelayMs = 900;  // changed once the blocks run: no effect
  d.RunToEnd();
  EXPECT_EQ(d.sent.back().at, 1000 + 16 * 20);
}

TEST(TransferJob, DeviceIdIsReadAtEachBlock) {
  Driver d;
  auto dump = Encoded(bank::DefaultBankImage());
  d.controls = {2, 10};
  d.job.StartUpload(*dump, 0);
  d.Poll();
  d.Advance(1000);
  for (int k = 0; k < 16; ++k) {
    d.controls.deviceId = k % 8;
    d.Advance(10);
  }
  ASSERT_EQ(d.sent.size(), 17u);
  EXPECT_EQ(d.sent[0].bytes[5], 0x28);  // the request went to device 2
  for (int k = 0; k < 16; ++k) {
    const Sent& s = d.sent[static_cast<size_t>(k) + 1];
    EXPECT_EQ(s.bytes[5], ((k % 8) << 4) | 0x04) << k;
    EXPECT_EQ(s.log, bank::Format("Sent 265 bytes to Knobrig64E with device ID %02X (@0x%04x)", k % 8, k * 256));
    EXPECT_EQ(dump->data[265 * k + 5], s.bytes[5]);  // written into the send buffer too
  }
}

// A dump that arrives while an upload runs replaces the send buffer; the blocks still come from
// the bank that was encoded, and the new bank is left as it came.
TEST(TransferJob, BankReceivedDuringTheUploadChangesNoBlock) {
  for (int arriveAt : {500, 1000 + 5 * 20}) {
    Driver d;
    auto dump = Encoded(bank::DefaultBankImage());
    const auto original = Encoded(bank::DefaultBankImage());
    d.controls = {1, 20};
    d.job.StartUpload(*dump, 0);
    d.Poll();
    d.Advance(arriveAt);
    bank::BankImage other = bank::DefaultBankImage();
    other.bytes[0x800] = 'Z';
    *dump = *Encoded(other);
    const Bytes taken(dump->data.begin(), dump->data.begin() + 4240);
    d.RunToEnd();
    ASSERT_EQ(d.sent.size(), 17u) << arriveAt;
    for (int k = 0; k < 16; ++k) EXPECT_EQ(d.sent[static_cast<size_t>(k) + 1].bytes, Block(*original, k, 1)) << k;
    EXPECT_EQ(Bytes(dump->data.begin(), dump->data.begin() + 4240), taken) << arriveAt;
    EXPECT_EQ(d.outputs.back().bytesToSend, 4240);
  }
}

TEST(TransferJob, DumpRequestAfterTheWait) {
  Driver d;
  d.controls = {3, 0};
  d.job.StartDumpRequest(9);
  EXPECT_FALSE(d.job.Uploading());
  d.Poll();
  d.Advance(999);
  ASSERT_EQ(d.sent.size(), 1u);
  EXPECT_EQ(d.sent[0].bytes, (Bytes{0xF0, 0x00, 0x00, 0x7E, 0x45, 0x38, 0x09, 0xF7}));
  EXPECT_EQ(d.sent[0].log, "Requested Knobrig64E Bank Change to #10 from Device ID 03");
  d.Advance(1);
  ASSERT_EQ(d.sent.size(), 2u);
  EXPECT_EQ(d.sent[1].bytes, (Bytes{0xF0, 0x00, 0x00, 0x7E, 0x45, 0x35, 0xF7}));
  EXPECT_EQ(d.sent[1].log, "Requested Knobrig64E Bank from Device ID 03");
  EXPECT_FALSE(d.job.Busy());
  EXPECT_FALSE(d.outputs.back().next.has_value());
  EXPECT_FALSE(d.outputs.back().uploadFinished);
}

TEST(TransferJob, CancelEndsItWhereItStands) {
  struct Case {
    bool upload;
    int cancelAt;
    size_t sentBefore;
  };
  for (const Case& c : {Case{true, 400, 1}, Case{true, 1000 + 3 * 50, 4}, Case{false, 400, 1}}) {
    Driver d;
    auto dump = Encoded(bank::DefaultBankImage());
    d.controls = {0, 50};
    if (c.upload) d.job.StartUpload(*dump, 0);
    else d.job.StartDumpRequest(0);
    d.Poll();
    d.Advance(c.cancelAt);
    EXPECT_EQ(d.sent.size(), c.sentBefore);
    d.job.Cancel();
    EXPECT_FALSE(d.job.Busy());
    EXPECT_FALSE(d.job.Uploading());
    EXPECT_EQ(d.job.CurrentPhase(), transfer::Job::Phase::Idle);
    const transfer::JobOutput after = d.Poll();
    EXPECT_FALSE(after.next.has_value());
    d.Advance(2000);
    EXPECT_EQ(d.sent.size(), c.sentBefore);
    EXPECT_TRUE(d.outputs.empty() || !d.outputs.back().uploadFinished);
  }
}

TEST(TransferJob, LatePollSendsOneBlockNotABurst) {
  Driver d;
  auto dump = Encoded(bank::DefaultBankImage());
  d.controls = {0, 10};
  d.job.StartUpload(*dump, 0);
  d.Poll();
  d.Advance(1000);
  d.clock.Advance(milliseconds(45));  // the caller slept through four blocks' time
  d.elapsed = 1045;
  const transfer::JobOutput out = d.Poll();
  EXPECT_EQ(d.sent.size(), 2u);
  EXPECT_EQ(d.Deadline(out), 1055);
}

// Transfers made of several steps run one after the other, as a backup of many banks would.
TEST(TransferJob, StepsRunInTheOrderTheyWereQueued) {
  Driver d;
  auto first = Encoded(bank::DefaultBankImage());
  bank::BankImage other = bank::DefaultBankImage();
  other.bytes[0] = 0x11;
  auto second = Encoded(other);
  d.controls = {0, 1};
  d.job.ChangeBank(0x45, 0);
  d.job.SendBlocks(*first);
  d.job.ChangeBank(0x45, 1);
  d.job.SendBlocks(*second);
  d.job.ChangeBank(0x45, 2);
  d.job.RequestDump();
  d.Poll();
  d.RunToEnd();
  ASSERT_EQ(d.sent.size(), 1u + 16u + 1u + 16u + 2u);
  EXPECT_EQ(d.sent[17].bytes[6], 1);  // the second bank change
  EXPECT_EQ(d.sent[17].at, 1016);
  EXPECT_EQ(d.sent[18].bytes, Block(*second, 0, 0));
  EXPECT_EQ(d.sent[18].at, 2017);
  EXPECT_EQ(d.sent.back().bytes[5], 0x05);
  EXPECT_EQ(d.sent.back().at, 2032 + 1000);
  int finished = 0;
  for (const auto& o : d.outputs) finished += o.uploadFinished;
  EXPECT_EQ(finished, 2);
}

TEST(TransferJob, RepliesAreCountedFromTheStart) {
  transfer::Job job;
  transfer::BoxReply ack, error;
  error.kind = transfer::BoxReply::Kind::Error;
  job.Noted(ack);
  auto dump = Encoded(bank::DefaultBankImage());
  job.StartUpload(*dump, 0);
  EXPECT_EQ(job.Replies().total(), 0);
  job.Noted(ack);
  job.Noted(ack);
  job.Noted(error);
  EXPECT_EQ(job.Replies().acknowledges, 2);
  EXPECT_EQ(job.Replies().errors, 1);
}

}  // namespace
