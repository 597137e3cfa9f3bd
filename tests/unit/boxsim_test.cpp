/*
 * Drives the simulated box in memory, with no MIDI ports, by handing it raw SysEx messages and
 * comparing its replies and banks byte by byte. The helpers build the traffic: a bank image is
 * encoded, addressed to a device and cut into blocks, while dump replies are joined again for the
 * editor's own decoder. A box keeps its selected bank and upload progress between calls, so the
 * order of messages matters, and cases that must not affect each other get a box of their own. The
 * last tests cover cutting a byte stream into messages and wording short ones for the log.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "bank/default_bank.h"
#include "bank/dump_codec.h"
#include "box_core.h"
#include "support/encoded_bank.h"

using boxsim::Bytes;

namespace {

// Addresses an encoded dump to one device by rewriting byte 5 of each block: the high half holds
// the device, the low half the command, so device 5 gives 0x54. The checksums stay valid because
// they are taken from the block number and the data from byte 7 on.
Bytes Upload(const bank::BankImage& image, int deviceId) {
  Bytes d = EncodedDump(image);
  for (int k = 0; k < 16; ++k) d[265 * k + 5] = static_cast<uint8_t>(0x04 | deviceId << 4);
  return d;
}

// Blocks are 265 bytes long and k counts from 0, so block 1 is bytes 265 to 529. The dump must
// hold at least k + 1 blocks.
Bytes Block(const Bytes& dump, int k) { return Bytes(dump.begin() + 265 * k, dump.begin() + 265 * (k + 1)); }

Bytes Joined(const std::vector<boxsim::Outgoing>& out) {
  Bytes all;
  for (const auto& o : out) all.insert(all.end(), o.bytes.begin(), o.bytes.end());
  return all;
}

// A nine-byte reply as the box lays it out in `form`: byte 6 names the command answered only in the
// command form.
Bytes ReplyBytes(boxsim::ReplyForm form, uint8_t commandByte, uint8_t answered, uint8_t value) {
  const uint8_t byte6 = form == boxsim::ReplyForm::Command ? answered : 0x00;
  return {0xF0, 0x00, 0x00, 0x7E, 0x45, commandByte, byte6, value, 0xF7};
}

// Differs from the default bank, so comparing a box's bank with either image tells whether an
// upload was stored.
bank::BankImage Changed() {
  bank::BankImage im = bank::DefaultBankImage();
  im.bytes[0x010] = 0x33;
  im.bytes[0x800] = 'Z';
  return im;
}

// The replies of both forms: the plain one by default, byte 6 naming the command on request.
class BoxReplies : public ::testing::TestWithParam<boxsim::ReplyForm> {};
INSTANTIATE_TEST_SUITE_P(Forms, BoxReplies, ::testing::Values(boxsim::ReplyForm::Plain, boxsim::ReplyForm::Command),
                         [](const auto& info) { return info.param == boxsim::ReplyForm::Plain ? "Plain" : "Command"; });

TEST(BoxSim, RepliesArePlainByDefault) {
  boxsim::Box box(0, {});
  EXPECT_EQ(box.Handle({0xF0, 0x00, 0x00, 0x7E, 0x45, 0x08, 0x02, 0xF7}).out.at(0).bytes,
            (Bytes{0xF0, 0x00, 0x00, 0x7E, 0x45, 0x0F, 0x00, 0x02, 0xF7}));
  // Banks go over the wire as 0 to 63, so 0x40 is the first number out of range. The low half of
  // byte 5 turns from F, an acknowledge, to E, an error.
  EXPECT_EQ(box.Handle({0xF0, 0x00, 0x00, 0x7E, 0x45, 0x08, 0x40, 0xF7}).out.at(0).bytes,
            (Bytes{0xF0, 0x00, 0x00, 0x7E, 0x45, 0x0E, 0x00, boxsim::kErrBankNumber, 0xF7}));
}

TEST_P(BoxReplies, BankChangeAndDumpRequestForItsDeviceOnly) {
  const boxsim::ReplyForm form = GetParam();
  boxsim::Box box(3, {}, form);
  box.SetBank(9, Changed());
  // 0x28 is the bank change (8) for device 2. A box set to device 3 must neither answer nor change
  // its bank, since several boxes can share one chain.
  EXPECT_TRUE(box.Handle({0xF0, 0x00, 0x00, 0x7E, 0x45, 0x28, 0x09, 0xF7}).out.empty());  // device 2
  EXPECT_EQ(box.CurrentBank(), 0);
  const boxsim::Reaction change = box.Handle({0xF0, 0x00, 0x00, 0x7E, 0x45, 0x38, 0x09, 0xF7});
  EXPECT_EQ(box.CurrentBank(), 9);
  ASSERT_EQ(change.out.size(), 1u);
  EXPECT_EQ(change.out[0].bytes, ReplyBytes(form, 0x3F, 0x08, 0x09));
  const boxsim::Reaction dump = box.Handle({0xF0, 0x00, 0x00, 0x7E, 0x45, 0x35, 0xF7});
  ASSERT_EQ(dump.out.size(), 16u);
  EXPECT_EQ(dump.out[0].bytes[5], 0x34);
  bank::BankImage decoded{};
  const Bytes all = Joined(dump.out);
  ASSERT_TRUE(bank::DecodeDump(all.data(), all.size(), decoded).accepted);
  EXPECT_EQ(decoded.bytes, Changed().bytes);
  // A refused bank change must leave the earlier choice, bank 9, in force.
  const boxsim::Reaction far = box.Handle({0xF0, 0x00, 0x00, 0x7E, 0x45, 0x38, 0x40, 0xF7});
  ASSERT_EQ(far.out.size(), 1u);
  EXPECT_EQ(far.out[0].bytes, ReplyBytes(form, 0x3E, 0x08, boxsim::kErrBankNumber));
  EXPECT_EQ(box.CurrentBank(), 9);
}

TEST_P(BoxReplies, UploadIsStoredAfterSixteenGoodBlocks) {
  const boxsim::ReplyForm form = GetParam();
  boxsim::Box box(5, {}, form);
  // The upload blocks carry no bank number; the bank selected beforehand decides where they are
  // stored.
  box.Handle({0xF0, 0x00, 0x00, 0x7E, 0x45, 0x58, 0x09, 0xF7});
  const Bytes dump = Upload(Changed(), 5);
  for (int k = 0; k < 16; ++k) {
    const boxsim::Reaction r = box.Handle(Block(dump, k));
    ASSERT_EQ(r.out.size(), 1u);
    EXPECT_EQ(r.out[0].bytes, ReplyBytes(form, 0x5F, 0x04, static_cast<uint8_t>(k)));
    // Only the block that completes the upload reports a stored bank; the fifteen before it give
    // -1.
    EXPECT_EQ(r.storedBank, k == 15 ? 9 : -1);
  }
  EXPECT_EQ(box.Bank(9).bytes, Changed().bytes);
  EXPECT_EQ(box.Bank(0).bytes, bank::DefaultBankImage().bytes);
}

TEST_P(BoxReplies, BadUploadBlocksAreRefusedAndNothingIsStored) {
  const Bytes dump = Upload(Changed(), 0);
  Bytes badSum = Block(dump, 1);
  // Byte 263 is the checksum, just before the closing F7. Flipping its lowest bit spoils the sum
  // and keeps the byte a valid 7-bit data byte.
  badSum[263] ^= 0x01;
  Bytes shortBlock = Block(dump, 1);
  // Dropping a byte from the middle leaves 264 bytes that still end in F7, so the message is
  // complete but has the wrong length.
  shortBlock.erase(shortBlock.begin() + 20);
  const std::vector<std::pair<Bytes, uint8_t>> cases = {
      {badSum, boxsim::kErrChecksum}, {Block(dump, 2), boxsim::kErrBlockOrder}, {shortBlock, boxsim::kErrBlockLength}};
  // Each bad block follows a good block 0, so block 1 is expected next. That makes the intact
  // block 2 an error of order.
  for (const auto& [block, code] : cases) {
    boxsim::Box box(0, {}, GetParam());
    box.Handle(Block(dump, 0));
    const boxsim::Reaction r = box.Handle(block);
    ASSERT_EQ(r.out.size(), 1u);
    EXPECT_EQ(r.out[0].bytes, ReplyBytes(GetParam(), 0x0E, 0x04, code));
    // Even the good blocks 1 to 15 cannot complete the upload now, because the refusal dropped the
    // progress made with block 0.
    for (int k = 1; k < 16; ++k) box.Handle(Block(dump, k));  // the upload starts over at block 0
    EXPECT_EQ(box.Bank(0).bytes, bank::DefaultBankImage().bytes);
  }
}

// An upload's last block is acknowledged only when the bank could be kept.
TEST(BoxSim, UploadThatCannotBeStoredIsAnsweredWithAnError) {
  for (const bool storable : {true, false}) {
    boxsim::Box box(0, {});
    std::vector<int> asked;
    box.SetStore([&](int bank, const bank::BankImage& image, std::string& line) {
      asked.push_back(bank);
      EXPECT_EQ(image.bytes, Changed().bytes);
      line = storable ? "kept" : "disk full";
      return storable;
    });
    const Bytes dump = Upload(Changed(), 0);
    boxsim::Reaction r;
    // Only the reaction to the last block is kept, as that is when the store is asked.
    for (int k = 0; k < 16; ++k) r = box.Handle(Block(dump, k));
    EXPECT_EQ(asked, std::vector<int>{0});
    EXPECT_EQ(r.storeLine, storable ? "kept" : "disk full");
    ASSERT_EQ(r.out.size(), 1u);
    EXPECT_EQ(r.out[0].bytes, storable ? ReplyBytes(boxsim::ReplyForm::Plain, 0x0F, 0x04, 15)
                                       : ReplyBytes(boxsim::ReplyForm::Plain, 0x0E, 0x04, boxsim::kErrNotStored));
    EXPECT_EQ(r.storedBank, storable ? 0 : -1);
    // The log counts banks from 1, so index 0 appears as bank #1.
    EXPECT_EQ(r.note, storable ? "dump block 15, bank #1 stored" : "dump block 15: bank #1 not stored");
    EXPECT_EQ(box.Bank(0).bytes, (storable ? Changed() : bank::DefaultBankImage()).bytes);
  }
}

TEST(BoxSim, InjectedDumpFaults) {
  const Bytes request = {0xF0, 0x00, 0x00, 0x7E, 0x45, 0x05, 0xF7};
  // A new box for each fault, and f is reset between cases so that faults do not add up.
  auto faulty = [&](boxsim::Faults f) { return boxsim::Box(0, f).Handle(request).out; };
  boxsim::Faults f;
  f.badChecksumBlock = 7;
  std::vector<boxsim::Outgoing> out = faulty(f);
  EXPECT_NE(out[7].bytes[263], bank::BlockChecksum(7, out[7].bytes.data() + 7));
  f = {};
  f.missingBlock = 4;
  out = faulty(f);
  ASSERT_EQ(out.size(), 15u);
  // With block 4 left out, the fifth message carries block number 5; the numbers are not closed
  // up.
  EXPECT_EQ(out[4].bytes[6], 5);
  f = {};
  f.swappedBlock = 2;
  out = faulty(f);
  EXPECT_EQ(out[2].bytes[6], 3);
  EXPECT_EQ(out[3].bytes[6], 2);
  f = {};
  f.strayStatusBlock = 0;
  out = faulty(f);
  // The stray status byte is inserted rather than written over data, so the block grows from 265
  // to 266 bytes.
  EXPECT_EQ(out[0].bytes.size(), 266u);
  EXPECT_EQ(out[0].bytes[107], 0x90);
  f = {};
  f.silent = true;
  EXPECT_TRUE(faulty(f).empty());
}

TEST(BoxSim, RefusedUploadBlockFault) {
  boxsim::Faults f;
  f.refusedBlock = 15;
  boxsim::Box box(0, f);
  const Bytes dump = Upload(Changed(), 0);
  for (int k = 0; k < 16; ++k) {
    const boxsim::Reaction r = box.Handle(Block(dump, k));
    ASSERT_EQ(r.out.size(), 1u);
    EXPECT_EQ(r.out[0].bytes[5], k == 15 ? 0x0E : 0x0F) << k;
  }
  EXPECT_EQ(box.Bank(0).bytes, bank::DefaultBankImage().bytes);
}

TEST(BoxSim, SplitterCutsStreamsIntoMessages) {
  boxsim::MessageSplitter s;
  std::vector<Bytes> got;
  auto sink = [&](const Bytes& m) { got.push_back(m); };
  const Bytes stream = {0xF0, 0x01, 0xF8, 0x02, 0xF7, 0x90, 0xF0, 0x03, 0x90, 0xF0, 0x04, 0xF0, 0x05, 0xF7};
  // Fed one byte at a time, so the splitter has to carry an unfinished message from call to call.
  for (uint8_t b : stream) s.Feed(&b, 1, sink);
  // F8 is a real-time byte and is dropped from the message around it. A status byte inside a SysEx
  // ends it and is kept as its last byte. The F0 after 04 counts twice: it ends F0 04 F0 and also
  // opens F0 05 F7.
  const std::vector<Bytes> want = {
      {0xF0, 0x01, 0x02, 0xF7}, {0x90}, {0xF0, 0x03, 0x90}, {0xF0, 0x04, 0xF0}, {0xF0, 0x05, 0xF7}};
  EXPECT_EQ(got, want);
}

TEST(BoxSim, ShortMessagesAreNamedForTheLog) {
  // The low half of the status byte is the channel counted from 0, so 0x9F is channel 16. A
  // message that begins with a data byte has no status to name it by.
  const std::vector<std::pair<Bytes, std::string>> cases = {
      {{0xB0, 0x4A, 0x32}, "controller on channel 1, no answer"},
      {{0x9F, 0x24, 0x7F}, "note on on channel 16, no answer"},
      {{0x83, 0x24, 0x00}, "note off on channel 4, no answer"},
      {{0xC1, 0x05}, "program change on channel 2, no answer"},
      {{0xE0, 0x00, 0x40}, "pitch bend on channel 1, no answer"},
      {{0x24, 0x7F}, "stray data"},
  };
  for (const auto& [m, note] : cases) EXPECT_EQ(boxsim::ShortMessageNote(m), note);
  EXPECT_EQ(boxsim::Describe({0xB0, 0x4A, 0x32}, boxsim::ShortMessageNote({0xB0, 0x4A, 0x32})),
            "B0 4A 32 (3 bytes) controller on channel 1, no answer");
}

}  // namespace
