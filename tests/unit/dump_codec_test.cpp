/*
 * Encodes bank images into SysEx bytes, damages or rearranges them, and checks what the decoder
 * accepts, counts and logs. The default bank is the common source: its dump feeds the table cases
 * and the repeated dumps, and its image is what an accepted table case must give back. The table
 * drives one parameterised test; separate tests cover the thinning of repeated log lines, the
 * raising of statuses and the byte layout.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "bank/default_bank.h"
#include "bank/dump_codec.h"
#include "bank/repeated_lines.h"

using Bytes = std::vector<uint8_t>;

namespace {

// Encoding must return 0 and log nothing, so a fault there shows here and not as a puzzling
// comparison later. Only the first byteCount bytes of the buffer belong to the dump.
Bytes Encode(const bank::BankImage& im) {
  auto buf = std::make_unique<bank::SysexBuffer>();
  std::vector<std::string> log;
  EXPECT_EQ(bank::EncodeDump(im, *buf, log), 0);
  EXPECT_TRUE(log.empty());
  return Bytes(buf->data.begin(), buf->data.begin() + buf->byteCount);
}

Bytes DefaultDump() { return Encode(bank::DefaultBankImage()); }

// Puts the whole image into one message: six header bytes, 4096 image bytes and F7, without block
// number or checksum. The high nibble of the command carries the device ID, so 0x52 is command 2
// for device 5.
Bytes SingleBlock(const bank::BankImage& im, uint8_t command = 0x02) {
  Bytes d = {0xF0, 0x00, 0x00, 0x7E, 0x45, command};
  d.insert(d.end(), im.bytes.begin(), im.bytes.end());
  d.push_back(0xF7);
  return d;
}

// k counts from 0 while the log counts from 1: k = 2 takes bytes 530 to 794, which the log calls
// block #3.
Bytes Block(const Bytes& dump, int k) { return Bytes(dump.begin() + 265 * k, dump.begin() + 265 * (k + 1)); }

struct CodecCase {
  std::string name;
  Bytes input;
  bool accepted;
  std::vector<std::string> log;  // exact lines, in order; empty with `lineCounts` set checks counts only
  // A prefix and the exact number of log lines that begin with it; other kinds of line go
  // unchecked.
  std::vector<std::pair<std::string, int>> lineCounts;
  // Complete blocks the decoder counts, also when it rejects the input: two dumps in a row give
  // 32.
  int blocks;
};

// The case names become test names, so they must be unique and hold only letters, digits and
// underscores.
std::vector<CodecCase> Cases() {
  std::vector<CodecCase> cases;
  const Bytes good = DefaultDump();
  cases.push_back({"numbered", good, true, {}, {}, 16});
  cases.push_back({"single_block", SingleBlock(bank::DefaultBankImage()), true, {}, {}, 1});

  Bytes id5 = good;
  // Byte 5 lies outside the summed bytes 6 to 263, so the checksums stay right with the new device
  // ID.
  for (int k = 0; k < 16; ++k) id5[265 * k + 5] = 0x54;
  cases.push_back({"device_id_5", id5, true, {}, {}, 16});
  cases.push_back({"single_device_id_5", SingleBlock(bank::DefaultBankImage(), 0x52), true, {}, {}, 1});

  Bytes swapped;
  // Blocks move whole, with their own number and checksum, so the order is the only fault. The
  // expected number advances past a misplaced block: #4 comes where #3 is due, then #3 where #4 is
  // due.
  for (int k : {0, 1, 3, 2, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15}) {
    Bytes b = Block(good, k);
    swapped.insert(swapped.end(), b.begin(), b.end());
  }
  cases.push_back({"blocks_out_of_order", swapped, false,
                   {"ERROR: wrong block or wrong order of blocks (actual: #4, expected: #3)",
                    "ERROR: wrong block or wrong order of blocks (actual: #3, expected: #4)",
                    "ERROR: Dump data not taken due to previous error(s)!"},
                   {}, 16});

  Bytes badSum = good;
  const uint8_t right = badSum[265 * 7 + 263];
  // The mask keeps this a data byte: a right sum of 7F turns into 00, not into 80, which would be
  // a status byte and break the block off.
  badSum[265 * 7 + 263] = static_cast<uint8_t>((right + 1) & 0x7F);
  char line[96];
  std::snprintf(line, sizeof line, "ERROR: checksum mismatch in block #8 (actual: %02X, expected: %02X)",
                (right + 1) & 0x7F, right);
  cases.push_back({"bad_checksum_block_7", badSum, false,
                   {line, "ERROR: Dump data not taken due to previous error(s)!"}, {}, 16});

  // 4096 surplus bytes: a hundred lines where they come, the last one and the count of the rest.
  Bytes two = good;
  two.insert(two.end(), good.begin(), good.end());
  // The first 100 surplus lines and the last one show, which leaves 4096 - 101 = 3,995 to count.
  // The second dump starts again at #1 where #17 is due, and its 16 order lines are few enough to
  // show in full.
  cases.push_back({"two_dumps", two, false, {},
                   {{"ERROR: wrong block or wrong order of blocks", 16},
                    {"ERROR: internal desaster - mismatch in data dump size - check the sysex structure defined in "
                     "Unit1!",
                     101},
                    {"... and 3,995 more such lines", 1},
                    {"ERROR: dump not complete, got only 32 blocks (expected 16 blocks)!", 1},
                    {"ERROR: Dump data not taken due to previous error(s)!", 1}},
                   32});

  cases.push_back({"empty", {}, false,
                   {"ERROR: dump not complete, got only 0 bytes (expected 4096 bytes)!",
                    "ERROR: dump not complete, got only 0 blocks (expected 16 blocks)!",
                    "ERROR: Dump data not taken due to previous error(s)!"},
                   {}, 0});

  // The cut falls between two blocks, so none is broken off; 15 blocks of 256 data bytes make the
  // 3840 in the log.
  Bytes truncated(good.begin(), good.begin() + 265 * 15);
  cases.push_back({"fifteen_blocks", truncated, false,
                   {"ERROR: dump not complete, got only 3840 bytes (expected 4096 bytes)!",
                    "ERROR: dump not complete, got only 15 blocks (expected 16 blocks)!",
                    "ERROR: Dump data not taken due to previous error(s)!"},
                   {}, 15});

  // With block #3 not counted, the blocks #4 to #16 come one place early, which gives the 13 order
  // lines.
  Bytes noEnd = good;
  noEnd[265 * 2 + 264] = 0x00;  // block 3 lacks its F7
  // The lost block also puts every later block out of order.
  cases.push_back({"block_without_end", noEnd, false, {},
                   {{"ERROR: block #3 not complete!", 1},
                    {"ERROR: wrong block or wrong order of blocks", 13},
                    {"ERROR: dump not complete, got only 15 blocks (expected 16 blocks)!", 1}},
                   15});

  // The second message shares its first five bytes with a dump block and differs in the command,
  // so matching on those bytes alone would not do. Neither message may add a block or a log line.
  Bytes foreign = {0xF0, 0x43, 0x10, 0x01, 0xF7, 0xF0, 0x00, 0x00, 0x7E, 0x45, 0x0F, 0xF7};
  foreign.insert(foreign.end(), good.begin(), good.end());
  cases.push_back({"other_messages_around", foreign, true, {}, {}, 16});

  Bytes clock = good;
  clock.insert(clock.begin() + 265 * 4 + 100, 0xF8);  // a status byte breaks block 5 off
  cases.push_back({"clock_inside_block", clock, false, {},
                   {{"ERROR: dump not complete, got only 15 blocks (expected 16 blocks)!", 1}}, 15});
  return cases;
}

// GoogleTest finds this by argument-dependent lookup when it prints a parameter; without it,
// messages would show the raw bytes of the struct.
void PrintTo(const CodecCase& c, std::ostream* os) { *os << c.name; }

class DumpCodec : public ::testing::TestWithParam<CodecCase> {};

// Searching backwards from position 0 can match only at the start of a line, and the comparison
// adds 0 or 1.
int CountPrefix(const std::vector<std::string>& log, const std::string& prefix) {
  int n = 0;
  for (const auto& l : log) n += l.rfind(prefix, 0) == 0;
  return n;
}

}  // namespace

TEST_P(DumpCodec, Decodes) {
  const CodecCase& c = GetParam();
  bank::BankImage image;
  // The fill differs from the default bank, so an image left alone cannot pass for a decoded one.
  image.bytes.fill(0x11);
  const bank::BankImage before = image;
  const bank::DecodeResult r = bank::DecodeDump(c.input.data(), c.input.size(), image);
  EXPECT_EQ(r.accepted, c.accepted);
  EXPECT_EQ(r.blocks, c.blocks);
  // An accepted case sets neither list, so its log is compared with an empty one: the decoder must
  // stay silent.
  if (c.lineCounts.empty()) {
    EXPECT_EQ(r.log, c.log);
  } else {
    for (const auto& [prefix, count] : c.lineCounts) EXPECT_EQ(CountPrefix(r.log, prefix), count) << prefix;
  }
  if (c.accepted) {
    EXPECT_EQ(image, bank::DefaultBankImage());
  } else {
    EXPECT_EQ(image, before);  // a rejected dump changes nothing
    EXPECT_EQ(r.log.back(), "ERROR: Dump data not taken due to previous error(s)!");
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, DumpCodec, ::testing::ValuesIn(Cases()),
                         [](const auto& info) { return info.param.name; });

// Sixty dumps in one input, as a receiver's full collection holds them: each kind of line shows a
// hundred times where it comes, then its last line and the count of the others, before the
// dump's own summary.
TEST(DumpCodecRepeats, ManyDumpsGiveAHundredLinesOfEachKind) {
  const Bytes good = DefaultDump();
  Bytes sixty;
  for (int k = 0; k < 60; ++k) sixty.insert(sixty.end(), good.begin(), good.end());
  // This is the fifth block of the second dump. The log calls it #5 after the number it carries,
  // not #21 after its place in the input.
  sixty[265 * 20 + 263] ^= 0x01;  // one wrong checksum among them
  bank::BankImage image;
  const bank::DecodeResult r = bank::DecodeDump(sixty.data(), sixty.size(), image);
  EXPECT_FALSE(r.accepted);
  // Of 960 blocks the first 16 are in order, so 944 are misplaced: 101 lines show and 843 are
  // counted. The 59 surplus images give 241,664 lines, of which 241,563 are counted.
  EXPECT_EQ(CountPrefix(r.log, "ERROR: wrong block or wrong order of blocks"), 101);
  EXPECT_EQ(CountPrefix(r.log, "ERROR: internal desaster"), 101);
  EXPECT_EQ(CountPrefix(r.log, "ERROR: checksum mismatch in block #5 "), 1);
  ASSERT_GE(r.log.size(), 6u);
  const std::vector<std::string> tail(r.log.end() - 6, r.log.end());
  EXPECT_EQ(tail, (std::vector<std::string>{
                      "ERROR: internal desaster - mismatch in data dump size - check the sysex structure defined in Unit1!",
                      "... and 241,563 more such lines",
                      "ERROR: wrong block or wrong order of blocks (actual: #16, expected: #960)",
                      "... and 843 more such lines",
                      "ERROR: dump not complete, got only 960 blocks (expected 16 blocks)!",
                      "ERROR: Dump data not taken due to previous error(s)!"}));
  // The same input again gives the same answer.
  EXPECT_EQ(bank::DecodeDump(sixty.data(), sixty.size(), image).log, r.log);
}

// The decoder's own count lines add to the kind they follow when a log holds that kind back: three
// double dumps in a row give 12,288 surplus lines in all.
TEST(RepeatedLines, CountLinesOfAHeldKindAddUp) {
  Bytes two = DefaultDump();
  const Bytes one = two;
  two.insert(two.end(), one.begin(), one.end());
  bank::BankImage image;
  const bank::DecodeResult r = bank::DecodeDump(two.data(), two.size(), image);
  bank::RepeatedLines log;
  std::vector<std::string> shown;
  // One log holds 101 surplus lines and a count of 3,995. Three of them make 303 + 11,985 =
  // 12,288, and with 101 shown, 12,187 remain.
  for (int k = 0; k < 3; ++k)
    for (const std::string& line : r.log) log.Add(line, shown);
  log.End(shown);
  EXPECT_EQ(CountPrefix(shown, "ERROR: internal desaster"), 101);
  const std::string surplus =
      "ERROR: internal desaster - mismatch in data dump size - check the sysex structure defined in Unit1!";
  const auto last = std::find(shown.rbegin(), shown.rend(), surplus);
  ASSERT_NE(last, shown.rend());
  ASSERT_NE(last, shown.rbegin());
  // The iterator runs backwards, so last - 1 is the line after the last surplus line; the
  // assertion above makes sure there is one.
  EXPECT_EQ(*(last - 1), "... and 12,187 more such lines");
  EXPECT_EQ(CountPrefix(shown, "ERROR: wrong block or wrong order of blocks"), 48);
}

TEST(RepeatedLines, AKindIsTheTextWithoutItsNumbers) {
  using bank::RepeatedLines;
  // A word with a digit in it shrinks to one # as a whole, even Knobrig64E, while the # already
  // standing before 17 stays and gives ##.
  EXPECT_EQ(RepeatedLines::KindOf("Received SysEx block #17 from device 00 with 265 bytes in Knobrig64E format (@0x0400)"),
            "Received SysEx block ## from device # with # bytes in # format (@#)");
  EXPECT_EQ(RepeatedLines::KindOf("checksum mismatch (actual: 3A, expected: 7F)"),
            RepeatedLines::KindOf("checksum mismatch (actual: 01, expected: 4E)"));
  EXPECT_NE(RepeatedLines::KindOf("Buffer is full -- block ignored!!!"), RepeatedLines::KindOf("Buffer is full"));
  EXPECT_EQ(RepeatedLines::MoreLine(1), "... and 1 more such line");
  long long more = 0;
  EXPECT_TRUE(RepeatedLines::ReadMoreLine("... and 4,096 more such lines", more));
  EXPECT_EQ(more, 4096);
  // The whole line must match: a single character after it makes it ordinary text.
  EXPECT_FALSE(RepeatedLines::ReadMoreLine("... and 4,096 more such lines!", more));
  EXPECT_EQ(RepeatedLines::MoreLine(1234567), "... and 1,234,567 more such lines");
}

TEST(DumpCodecFixUp, NoteOffStatusesRaisedOnDecode) {
  bank::BankImage im = bank::DefaultBankImage();
  // A status with high nibble 0 gets high nibble 1 and keeps its low one, so 05 comes back as 15
  // and 0F as 1F, while the 30 of encoder 6 stays.
  im.encoder(5, bank::kEncByte0) = 0x05;
  im.button(9, bank::kButtByte0) = 0x0F;
  const Bytes dump = Encode(im);
  bank::BankImage out;
  ASSERT_TRUE(bank::DecodeDump(dump.data(), dump.size(), out).accepted);
  EXPECT_EQ(out.encoder(5, bank::kEncByte0), 0x15);
  EXPECT_EQ(out.button(9, bank::kButtByte0), 0x1F);
  EXPECT_EQ(out.encoder(6, bank::kEncByte0), 0x30);
}

TEST(DumpCodecEncode, RoundTripAndLayout) {
  bank::BankImage im;
  // 37 is odd, so the pattern passes through all 128 seven-bit values before it repeats: 11, 48,
  // 85, 122, 31 and so on.
  for (int i = 0; i < bank::kImageSize; ++i) im.bytes[i] = static_cast<uint8_t>((i * 37 + 11) & 0x7F);
  // Decoding raises these statuses anyway; without doing it here first, the decoded image would
  // differ from this one.
  bank::FixNoteOffStatuses(im);
  const Bytes dump = Encode(im);
  ASSERT_EQ(dump.size(), 4240u);
  for (int k = 0; k < 16; ++k) {
    EXPECT_EQ(dump[265 * k + 5], 0x04);
    EXPECT_EQ(dump[265 * k + 6], k);
    int sum = 0;
    // Block number, data and checksum together add up to a multiple of 128; the header and F7 stay
    // out of the sum.
    for (int i = 6; i <= 263; ++i) sum += dump[265 * k + i];
    EXPECT_EQ(sum % 128, 0) << "block " << k;
  }
  bank::BankImage out;
  const bank::DecodeResult r = bank::DecodeDump(dump.data(), dump.size(), out);
  EXPECT_TRUE(r.accepted);
  EXPECT_EQ(r.blocks, 16);
  EXPECT_EQ(out, im);
}

TEST(DefaultBank, EmbeddedDumpIsTheDefaultImageEncoded) {
  std::ifstream f(KNOBRIG_SOURCE_DIR "/src/app/resources/KR64ESYSEXFILE", std::ios::binary);
  // A file that cannot be opened reads as no bytes and so fails the comparison.
  const Bytes embedded((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
  EXPECT_EQ(embedded, DefaultDump());
}

TEST(DefaultBank, Values) {
  const bank::BankImage im = bank::DefaultBankImage();
  EXPECT_EQ(im.bankName(), "Sample Bank");
  EXPECT_EQ(im.labelText(0), "CC #  0");
  EXPECT_EQ(im.labelText(127), "CC #127");
  EXPECT_EQ(im.labelFormat(5), 0x62);
  EXPECT_EQ(im.button(17, bank::kButtByte0), 0x7F);
  EXPECT_EQ(im.button(17, bank::kButtByte2), 0x40);
  EXPECT_EQ(im.button(21, bank::kButtByte1), 0x7D);
  EXPECT_EQ(im.button(63, bank::kButtByte1), 0x28 + 39);
  EXPECT_EQ(im.ledMask(3, 31), 0x07FF);
  EXPECT_EQ(im.touchsensorSensitivity(), 3);
  EXPECT_EQ(im.sroutMap(8), 8);
  EXPECT_EQ(im.at(0x68F), 0x0F);
}
