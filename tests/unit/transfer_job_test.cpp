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
#include "support/encoded_bank.h"

using Bytes = std::vector<uint8_t>;
using std::chrono::milliseconds;

namespace {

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

  bool boxAnswers = false;  // a box on the wire that acknowledges at once and dumps when asked

  transfer::JobOutput Poll() {
    transfer::JobOutput out = job.Poll(clock.Now(), controls);
    for (const transfer::Outgoing& m : out.messages) {
      sent.push_back({elapsed, m.bytes, m.log});
      if (boxAnswers && !m.bytes.empty()) Answer(m.bytes);
    }
    if (out.stepped) outputs.push_back(out);
    return out;
  }
  void Answer(const Bytes& m) {
    const int command = m[5] & 0x0F;
    if (command == 0x5) {
      for (int k = 0; k < 16; ++k) job.DumpBlockArrived(clock.Now());
      job.DumpArrived();
      return;
    }
    transfer::BoxReply ack;
    ack.command = command;
    ack.code = m[6];
    job.Noted(ack);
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
  auto dump = EncodedBuffer(bank::DefaultBankImage());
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
    EXPECT_EQ(s.bytes, Block(*EncodedBuffer(bank::DefaultBankImage()), k, 5)) << k;
    EXPECT_EQ(s.log, bank::Format("Sent 265 bytes to Knobrig64E with device ID 05 (@0x%04x)", k * 256));
  }
  const transfer::JobOutput& last = d.outputs.back();
  EXPECT_TRUE(last.uploadFinished);
  EXPECT_TRUE(last.countersChanged);
  EXPECT_EQ(last.bytesToSend, 4240);
  EXPECT_EQ(last.blocksToSend, 16);
  EXPECT_FALSE(d.job.Busy());  // the buttons are free again
  EXPECT_EQ(d.job.BlocksSent(), 16);  // the bar can still show the whole upload
  // Then the wait for the box's replies to the blocks, and their summary.
  EXPECT_EQ(d.Deadline(last), 1000 + 16 * 750 + 2000);
  d.Advance(1999);
  EXPECT_EQ(d.sent.size(), 17u);
  d.Advance(1);
  ASSERT_EQ(d.sent.size(), 18u);
  EXPECT_TRUE(d.sent.back().bytes.empty());
  EXPECT_EQ(d.sent.back().log, "Upload of 16 blocks: no reply from the box");
  EXPECT_FALSE(d.outputs.back().next.has_value());
  EXPECT_FALSE(d.job.Pending());
  EXPECT_EQ(d.job.CurrentPhase(), transfer::Job::Phase::Idle);
}

struct PacingCase {
  int delay;
  int interval;
};

class Pacing : public ::testing::TestWithParam<PacingCase> {};

TEST_P(Pacing, BlocksLeaveOneIntervalApart) {
  Driver d;
  auto dump = EncodedBuffer(bank::DefaultBankImage());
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
  auto dump = EncodedBuffer(bank::DefaultBankImage());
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
  auto dump = EncodedBuffer(bank::DefaultBankImage());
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
    auto dump = EncodedBuffer(bank::DefaultBankImage());
    const auto original = EncodedBuffer(bank::DefaultBankImage());
    d.controls = {1, 20};
    d.job.StartUpload(*dump, 0);
    d.Poll();
    d.Advance(arriveAt);
    bank::BankImage other = bank::DefaultBankImage();
    other.bytes[0x800] = 'Z';
    *dump = *EncodedBuffer(other);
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
  EXPECT_FALSE(d.outputs.back().uploadFinished);
  // Then it waits for the dump: a request runs until the dump is in.
  EXPECT_TRUE(d.job.Busy());
  EXPECT_EQ(d.job.CurrentPhase(), transfer::Job::Phase::Waiting);
  EXPECT_EQ(d.Deadline(d.outputs.back()), 1000 + 5000);
  d.job.DumpArrived();
  d.Poll();
  EXPECT_FALSE(d.job.Busy());
  EXPECT_FALSE(d.outputs.back().next.has_value());
  EXPECT_EQ(d.sent.size(), 2u);  // and says nothing more
}

TEST(TransferJob, CancelEndsItWhereItStands) {
  struct Case {
    bool upload;
    int cancelAt;
    size_t sentBefore;
  };
  for (const Case& c : {Case{true, 400, 1}, Case{true, 1000 + 3 * 50, 4}, Case{false, 400, 1}}) {
    Driver d;
    auto dump = EncodedBuffer(bank::DefaultBankImage());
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
  auto dump = EncodedBuffer(bank::DefaultBankImage());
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
  auto first = EncodedBuffer(bank::DefaultBankImage());
  bank::BankImage other = bank::DefaultBankImage();
  other.bytes[0] = 0x11;
  auto second = EncodedBuffer(other);
  d.controls = {0, 1};
  d.boxAnswers = true;  // each upload's summary then follows its last reply at once
  d.job.ChangeBank(0x45, 0);
  d.job.SendBlocks(*first);
  d.job.ChangeBank(0x45, 1);
  d.job.SendBlocks(*second);
  d.job.ChangeBank(0x45, 2);
  d.job.RequestDump();
  d.Poll();
  d.RunToEnd();
  ASSERT_EQ(d.sent.size(), 1u + 16u + 1u + 1u + 16u + 1u + 2u);
  EXPECT_EQ(d.sent[17].log, "Upload of 16 blocks: 16 acknowledge replies and 0 error replies from the box");
  EXPECT_EQ(d.sent[17].at, 1017);  // the poll after the last block's reply
  EXPECT_EQ(d.sent[18].bytes[6], 1);  // the second bank change
  EXPECT_EQ(d.sent[18].at, 1017);
  EXPECT_EQ(d.sent[19].bytes, Block(*second, 0, 0));
  EXPECT_EQ(d.sent[19].at, 2018);
  EXPECT_EQ(d.sent[35].log, d.sent[17].log);
  EXPECT_EQ(d.sent.back().bytes[5], 0x05);
  EXPECT_EQ(d.sent.back().at, 2034 + 1000);
  int finished = 0;
  for (const auto& o : d.outputs) finished += o.uploadFinished;
  EXPECT_EQ(finished, 2);
}

TEST(TransferJob, RepliesAreCountedFromTheStart) {
  transfer::Job job;
  transfer::BoxReply ack, error;
  error.kind = transfer::BoxReply::Kind::Error;
  job.Noted(ack);
  auto dump = EncodedBuffer(bank::DefaultBankImage());
  job.StartUpload(*dump, 0);
  EXPECT_EQ(job.Replies().total(), 0);
  job.Noted(ack);
  job.Noted(ack);
  job.Noted(error);
  EXPECT_EQ(job.Replies().acknowledges, 2);
  EXPECT_EQ(job.Replies().errors, 1);
}

}  // namespace

namespace {

transfer::BoxReply Reply(transfer::BoxReply::Kind kind, int command) {
  transfer::BoxReply r;
  r.kind = kind;
  r.command = command;
  return r;
}

// The log-only lines of a run: what the job says beyond the messages it sends.
std::vector<std::string> Notes(const Driver& d) {
  std::vector<std::string> notes;
  for (const Sent& s : d.sent)
    if (s.bytes.empty()) notes.push_back(s.log);
  return notes;
}

}  // namespace

// After the dump request the job waits for the dump; silence ends the wait with one line, and
// every block that comes moves the end on, so a slow box is never cut off.
TEST(TransferJob, DumpRequestTimesOutOnlyAfterSilence) {
  struct Case {
    const char* name;
    std::vector<int> blocksAt;  // ms after the request at which a dump block arrives
    bool complete;              // the last block came
    int timeoutMs;
    std::vector<std::string> notes;
    int endsAt;                 // ms after the request
  };
  const std::vector<Case> cases = {
      {"silent box", {}, false, 5000, {"ERROR: no dump from the box within 5 seconds of the request"}, 5000},
      {"slow box, dump complete", {1000, 4000, 8000}, true, 5000, {}, 8000},
      {"dump stops", {100, 200, 300}, false, 5000,
       {"ERROR: dump not complete, 3 of 16 blocks came and then nothing for 5 seconds"}, 5300},
      {"timeout of the tool", {}, false, 2000, {"ERROR: no dump from the box within 2 seconds of the request"}, 2000},
      {"one second", {}, false, 1000, {"ERROR: no dump from the box within 1 second of the request"}, 1000},
  };
  for (const Case& c : cases) {
    Driver d;
    d.job.StartDumpRequest(0, milliseconds(c.timeoutMs));
    d.Poll();
    d.Advance(1000);
    ASSERT_EQ(d.sent.size(), 2u) << c.name;
    int at = 0;
    for (size_t k = 0; k < c.blocksAt.size(); ++k) {
      d.Advance(c.blocksAt[k] - at);
      at = c.blocksAt[k];
      d.job.DumpBlockArrived(d.clock.Now());
      if (c.complete && k + 1 == c.blocksAt.size()) d.job.DumpArrived();
      d.Poll();
    }
    d.Advance(c.endsAt - at - 1);
    EXPECT_TRUE(c.complete || d.job.Busy()) << c.name;  // never early
    d.Advance(1);
    EXPECT_FALSE(d.job.Busy()) << c.name;
    d.Advance(10000);
    EXPECT_EQ(Notes(d), c.notes) << c.name;
    EXPECT_EQ(d.sent.size(), 2u + c.notes.size()) << c.name;
  }
}

// Any error reply of the addressed box after the request ends the wait, whatever byte 6 holds,
// unless it says it answers the bank change; another box's error does not.
TEST(TransferJob, ErrorReplyToTheDumpRequestEndsTheWait) {
  for (const int byte6 : {0x5, 0x0, -1}) {
    Driver d;
    d.job.StartDumpRequest(0);
    d.Poll();
    d.Advance(1000);
    d.job.Noted(Reply(transfer::BoxReply::Kind::Error, 0x8));  // late, for the bank change: still waits
    transfer::BoxReply other = Reply(transfer::BoxReply::Kind::Error, byte6);
    other.deviceId = 3;
    d.job.Noted(other);
    d.Advance(10);
    EXPECT_TRUE(d.job.Busy()) << byte6;
    d.job.Noted(Reply(transfer::BoxReply::Kind::Error, byte6));
    d.Poll();
    EXPECT_FALSE(d.job.Busy()) << byte6;
    d.Advance(6000);
    EXPECT_TRUE(Notes(d).empty()) << byte6;  // the receiver has logged the box's error already
  }
}

// One line after an upload sums up how the box answered its blocks, as soon as each block has a
// reply or kLastReplyWait after the last block.
TEST(TransferJob, UploadEndsWithASummaryOfTheBoxsReplies) {
  using K = transfer::BoxReply::Kind;
  struct Case {
    const char* name;
    std::vector<transfer::BoxReply> perBlock;  // the reply to each block, in turn; fewer: the rest go unanswered
    std::string summary;
    int afterLastBlock;  // ms from the last block to the summary
  };
  std::vector<transfer::BoxReply> acks(16, Reply(K::Acknowledge, 0x4));
  std::vector<transfer::BoxReply> short_acks(16, Reply(K::Acknowledge, -1));  // F0 00 00 7E 45 0F F7
  std::vector<transfer::BoxReply> zero_acks(16, Reply(K::Acknowledge, 0x0));  // F0 00 00 7E 45 0F 00 vv F7
  std::vector<transfer::BoxReply> device5 = zero_acks;
  for (auto& r : device5) r.deviceId = 5;
  std::vector<transfer::BoxReply> oneError = acks;
  oneError[6] = Reply(K::Error, 0x4);
  const std::vector<transfer::BoxReply> firstFour(acks.begin(), acks.begin() + 4);
  const std::vector<Case> cases = {
      {"all acknowledged", acks, "Upload of 16 blocks: 16 acknowledge replies and 0 error replies from the box", 1},
      {"short acknowledges", short_acks, "Upload of 16 blocks: 16 acknowledge replies and 0 error replies from the box", 1},
      {"byte 6 zero", zero_acks, "Upload of 16 blocks: 16 acknowledge replies and 0 error replies from the box", 1},
      {"another box answers", device5,
       "Upload of 16 blocks: no reply from the box and 16 replies from device 5, which was not addressed", 2000},
      {"one refused", oneError, "Upload of 16 blocks: 15 acknowledge replies and 1 error reply from the box", 1},
      {"box gone after block 4", firstFour, "Upload of 16 blocks: 4 acknowledge replies and 0 error replies from the box",
       2000},
      {"silent box", {}, "Upload of 16 blocks: no reply from the box", 2000},
  };
  for (const Case& c : cases) {
    Driver d;
    auto dump = EncodedBuffer(bank::DefaultBankImage());
    d.controls = {0, 10};
    d.job.StartUpload(*dump, 0);
    d.Poll();
    d.Advance(500);
    d.job.Noted(Reply(K::Acknowledge, 0x8));  // the bank change's answer is no block's
    d.Advance(500);
    int lastBlockAt = 0;
    for (size_t k = 0; k < 16; ++k) {
      d.Advance(10);
      lastBlockAt = d.elapsed;
      if (k < c.perBlock.size()) d.job.Noted(c.perBlock[k]);
    }
    EXPECT_FALSE(d.job.Busy()) << c.name;
    while (Notes(d).empty() && d.elapsed < 10000) d.Advance(1);
    EXPECT_EQ(Notes(d), std::vector<std::string>{c.summary}) << c.name;
    EXPECT_EQ(d.sent.back().at - lastBlockAt, c.afterLastBlock) << c.name;
    d.job.Noted(Reply(K::Acknowledge, 0x4));  // too late: counted in no summary
    d.Advance(3000);
    EXPECT_EQ(Notes(d).size(), 1u) << c.name;
    EXPECT_EQ(d.job.LastUploadReplies().blocksSent, 16) << c.name;
  }
}

// The box's second after a bank change counts from when the request is on the wire: a port that
// holds messages for a cycle makes the wait longer by that cycle.
TEST(TransferJob, BankChangeWaitCoversTheHandOverDelay) {
  for (const int delayUs : {0, 2667, 21334}) {  // none, 128 and 1024 frames at 48 kHz
    Driver d;
    d.controls.handOverDelay = std::chrono::microseconds(delayUs);
    d.job.StartDumpRequest(0);
    d.Poll();
    d.Advance(2000);
    ASSERT_GE(d.sent.size(), 2u);
    EXPECT_GE(d.sent[1].at - d.sent[0].at, 1000 + (delayUs + 999) / 1000) << delayUs;
    EXPECT_LE(d.sent[1].at - d.sent[0].at, 1000 + (delayUs + 999) / 1000 + 1) << delayUs;
  }
}

TEST(TransferJob, NewTransferDoesNotWaitForTheLastOnesReplies) {
  Driver d;
  auto dump = EncodedBuffer(bank::DefaultBankImage());
  d.controls = {0, 1};
  d.job.StartUpload(*dump, 0);
  d.Poll();
  d.RunToEnd();
  ASSERT_EQ(d.sent.size(), 17u);
  d.Advance(100);
  d.job.StartDumpRequest(3);
  d.Poll();
  ASSERT_EQ(d.sent.size(), 19u);
  EXPECT_EQ(d.sent[17].log, "Upload of 16 blocks: no reply from the box");
  EXPECT_EQ(d.sent[18].bytes[6], 3);  // the new bank change, in the same poll
}

TEST(TransferJob, CancelSaysWhatStopped) {
  struct Case {
    bool upload;
    int cancelAt;  // ms after the start
    std::string line;
    bool dumpDropped;  // a dump that then arrives is not to be taken over
  };
  const std::vector<Case> cases = {
      {true, 500, "Upload cancelled after 0 of 16 blocks", false},
      {true, 1000 + 3 * 50, "Upload cancelled after 3 of 16 blocks", false},
      {false, 500, "Dump request cancelled", false},
      {false, 1500, "Dump request cancelled, a dump that still comes is not taken over", true},
  };
  for (const Case& c : cases) {
    Driver d;
    auto dump = EncodedBuffer(bank::DefaultBankImage());
    d.controls = {0, 50};
    if (c.upload) d.job.StartUpload(*dump, 0);
    else d.job.StartDumpRequest(0);
    d.Poll();
    d.Advance(c.cancelAt);
    EXPECT_EQ(d.job.Cancel(), c.line) << c.line;
    EXPECT_EQ(d.job.Cancel(), "") << c.line;  // nothing left to cancel
    EXPECT_FALSE(d.job.Pending()) << c.line;
    d.Advance(100);
    d.job.DumpBlockArrived(d.clock.Now());
    EXPECT_EQ(d.job.TakeDump(d.clock.Now()), !c.dumpDropped) << c.line;
    EXPECT_TRUE(d.job.TakeDump(d.clock.Now())) << c.line;  // only that one dump
    EXPECT_TRUE(Notes(d).empty()) << c.line;
  }
}

// A cancelled request's dump is dropped only while it may still be on its way.
TEST(TransferJob, DumpAfterTheCancelledRequestsTimeIsTakenOver) {
  Driver d;
  d.job.StartDumpRequest(0);
  d.Poll();
  d.Advance(1200);
  d.job.Cancel();
  d.Advance(5000 - 200);
  EXPECT_TRUE(d.job.TakeDump(d.clock.Now()));
}
