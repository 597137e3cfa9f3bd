// The whole-box runs without a window: bank lists, the restore plan, and the simulator's fault
// limited to one bank.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <unistd.h>
#include <algorithm>
#include <memory>

#include "bank/default_bank.h"
#include "bank/dump_codec.h"
#include "library/box_restore.h"
#include "library/box_run.h"
#include "box_core.h"

namespace {

namespace fs = std::filesystem;

std::string Dump(const std::string& name) {
  bank::BankImage im = bank::DefaultBankImage();
  im.setBankName(name);
  auto buf = std::make_unique<bank::SysexBuffer>();
  std::vector<std::string> log;
  bank::EncodeDump(im, *buf, log);
  return std::string(reinterpret_cast<const char*>(buf->data.data()), static_cast<size_t>(buf->byteCount));
}

void Put(const fs::path& path, const std::string& bytes) { std::ofstream(path, std::ios::binary) << bytes; }

TEST(BankListText, JoinsRuns) {
  EXPECT_EQ(library::BankListText({}), "");
  EXPECT_EQ(library::BankListText({7}), "7");
  EXPECT_EQ(library::BankListText({3, 1, 2, 5, 9, 10, 11, 64}), "1-3, 5, 9-11, 64");
  EXPECT_EQ(library::BankListText(library::AllBanks()), "1-64");
}

// Files without a number or a bank, and two files for one bank, are left out and said why.
TEST(PlanRestore, TakesNumberedBanksAndLeavesTheRestOutWithTheReason) {
  const fs::path dir = fs::temp_directory_path() / ("knobrig-plan-" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  Put(dir / "03 - Three.syx", Dump("Three"));
  Put(dir / "01 - One.syx", Dump("One"));
  Put(dir / "05 - Five.syx", Dump("Five"));
  Put(dir / "05 - Five again.syx", Dump("Five again"));
  Put(dir / "07 - Broken.syx", Dump("Broken").substr(0, 1000));
  Put(dir / "notes.syx", Dump("Notes"));
  Put(dir / "readme.txt", "not a bank");

  const library::RestorePlan folder = library::PlanRestore({dir.string()});
  ASSERT_EQ(folder.items.size(), 2u);
  EXPECT_EQ(folder.items[0].bank, 1);
  EXPECT_EQ(folder.items[0].bankName, "One");
  EXPECT_EQ(folder.items[1].bank, 3);
  const std::vector<std::string> lines = library::PlanLines(folder);
  EXPECT_EQ(lines[0], "bank 01 <- \"One\" from '01 - One.syx'");
  EXPECT_NE(std::find(lines.begin(), lines.end(), "left out: '05 - Five.syx': more than one file for bank 5"), lines.end());
  EXPECT_NE(std::find(lines.begin(), lines.end(), "left out: '05 - Five again.syx': more than one file for bank 5"),
            lines.end());
  EXPECT_EQ(std::count_if(lines.begin(), lines.end(), [](const std::string& l) { return l.rfind("left out: '07", 0) == 0; }), 1);
  // A folder's other .syx files are not part of a backup; named on their own they are told of.
  EXPECT_EQ(std::count_if(lines.begin(), lines.end(), [](const std::string& l) { return l.find("notes.syx") != std::string::npos; }), 0);

  const library::RestorePlan named = library::PlanRestore({(dir / "notes.syx").string(), (dir / "03 - Three.syx").string()});
  ASSERT_EQ(named.items.size(), 1u);
  EXPECT_EQ(named.items[0].bank, 3);
  ASSERT_EQ(named.skipped.size(), 1u);
  EXPECT_EQ(named.skipped[0], "'notes.syx': no bank number 01..64 at the start of its name");
  fs::remove_all(dir);
}

TEST(BoxSimFaultBank, SpoilsOnlyThatBanksDumps) {
  boxsim::Faults faults;
  faults.badChecksumBlock = 2;
  faults.faultBank = 4;  // bank 5
  boxsim::Box box(0, faults);
  auto dumpOf = [&box](int bankIndex) {
    box.Handle({0xF0, 0x00, 0x00, 0x7E, 0x45, 0x08, static_cast<uint8_t>(bankIndex), 0xF7});
    std::vector<uint8_t> all;
    for (const auto& o : box.Handle({0xF0, 0x00, 0x00, 0x7E, 0x45, 0x05, 0xF7}).out) all.insert(all.end(), o.bytes.begin(), o.bytes.end());
    bank::BankImage image;
    return bank::DecodeDump(all.data(), all.size(), image).accepted;
  };
  EXPECT_TRUE(dumpOf(3));
  EXPECT_FALSE(dumpOf(4));
  EXPECT_TRUE(dumpOf(5));
}

}  // namespace
