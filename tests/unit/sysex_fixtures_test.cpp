#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "bank/default_bank.h"
#include "bank/dump_codec.h"
#include "fixture_files.h"
#include "support/encoded_bank.h"

// The SysEx files the window tests open, each named after what it carries. The bank in them
// ("File Bank") differs from the default bank, so a test sees whether it was taken over.
namespace {

bank::BankImage FileBank() {
  bank::BankImage im = bank::DefaultBankImage();
  im.setBankName("File Bank");
  im.encoder(0, bank::kEncByte1) = 99;
  im.setLabelText(0, "From File");
  im.setNibblePair(bank::kMorphBankAt, 1);  // as the editor shows and saves it
  return im;
}

std::string Numbered(const bank::BankImage& im) {
  const std::vector<uint8_t> dump = EncodedDump(im);
  return std::string(dump.begin(), dump.end());
}

std::string SingleBlock(const bank::BankImage& im) {
  std::string d("\xF0\x00\x00\x7E\x45\x02", 6);
  d.append(reinterpret_cast<const char*>(im.bytes.data()), im.bytes.size());
  d.push_back('\xF7');
  return d;
}

struct Fixture {
  std::string file;
  std::string bytes;
};

std::vector<Fixture> Fixtures() {
  const std::string numbered = Numbered(FileBank());
  std::string badChecksum = numbered;
  badChecksum[265 * 7 + 263] = static_cast<char>((badChecksum[265 * 7 + 263] + 1) & 0x7F);
  // An identity request of another device first: byte 4 of the file is not the box's type.
  std::string foreign("\xF0\x7E\x7F\x06\x01\xF7", 6);
  foreign.append(numbered);
  // As a box with device ID 5 sends it: the ID in every block's command byte.
  std::string deviceId5 = numbered;
  for (int b = 0; b < 16; ++b) deviceId5[265 * b + 5] = static_cast<char>(deviceId5[265 * b + 5] | 0x50);
  // Bits that no editor field shows: 0x692 bit 1, 0x695 bit 6, the bits above the 0x6B7 nibble.
  bank::BankImage unshown = FileBank();
  unshown.at(bank::kMergerTouchFlags) |= 0x02;
  unshown.at(bank::kSnapshotFlags) |= 0x40;
  unshown.at(bank::kTouchsensorSensitivityAt + 1) |= 0x70;
  std::vector<Fixture> fixtures;
  fixtures.push_back({"valid/numbered-file-bank.syx", numbered});
  fixtures.push_back({"valid/device-id-5.syx", deviceId5});
  fixtures.push_back({"valid/unshown-bits.syx", Numbered(unshown)});
  fixtures.push_back({"valid/single-block-file-bank.syx", SingleBlock(FileBank())});
  fixtures.push_back({"valid/foreign-sysex-first.syx", foreign});
  fixtures.push_back({"invalid/bad-checksum-block7.syx", badChecksum});
  fixtures.push_back({"invalid/empty.syx", ""});
  return fixtures;
}

}  // namespace

TEST(SysexFixtures, CommittedFilesMatchTheirRecipes) {
  for (const Fixture& f : Fixtures()) {
    if (UpdatingFixtures()) WriteFixture(f.file, f.bytes);
    EXPECT_TRUE(std::ifstream(FixturePath(f.file)).good()) << f.file;
    EXPECT_EQ(ReadFixture(f.file), f.bytes) << f.file;
  }
}
