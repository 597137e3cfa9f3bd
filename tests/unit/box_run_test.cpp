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
#include "support/encoded_bank.h"

namespace {

namespace fs = std::filesystem;

std::string Dump(const std::string& name) {
  bank::BankImage im = bank::DefaultBankImage();
  im.setBankName(name);
  const std::vector<uint8_t> dump = EncodedDump(im);
  return std::string(dump.begin(), dump.end());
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

// A restored bank counts the addressed box's replies to its 16 blocks, as the upload's own summary
// line does, whatever byte 6 of a reply holds; the acknowledge of the bank change is not one of
// them, an error reply to it fails the bank. A bank is acknowledged only when all 16 blocks are.
TEST(BoxRestore, CountsTheRepliesToTheBlocksAsTheUploadSummaryDoes) {
  enum Form { NamesTheCommand, ZeroByte6 };  // F0 00 00 7E 45 nF 04 vv F7, or F0 00 00 7E 45 nF 00 vv F7
  struct Case {
    Form form;
    bool refuseBankChange;
    int refusedBlocks;   // the first ones
    int answeredBlocks;  // the first ones; the rest go unanswered
    int answeringDevice;
    std::string line;
    std::string summary;
  };
  const std::string all = "Restore: bank 02 sent; the box answered with 16 acknowledges and 0 errors";
  const std::string done = "Restore finished: 1 bank sent; the box acknowledged bank 2";
  const Case cases[] = {
      {NamesTheCommand, false, 0, 16, 0, all, done},
      {ZeroByte6, false, 0, 16, 0, all, done},
      {NamesTheCommand, false, 16, 16, 0, "Restore: bank 02 sent; the box answered with 0 acknowledges and 16 errors",
       "Restore finished: 1 bank sent; the box acknowledged none; error replies for 2"},
      {ZeroByte6, false, 1, 16, 0, "Restore: bank 02 sent; the box answered with 15 acknowledges and 1 error",
       "Restore finished: 1 bank sent; the box acknowledged none; error replies for 2"},
      {NamesTheCommand, true, 0, 16, 0,
       "Restore: bank 02 sent; the box answered with 16 acknowledges and 0 errors; it answered the bank change with "
       "an error",
       "Restore finished: 1 bank sent; the box acknowledged none; error replies for 2"},
      {ZeroByte6, true, 0, 16, 0,
       "Restore: bank 02 sent; the box answered with 16 acknowledges and 0 errors; it answered the bank change with "
       "an error",
       "Restore finished: 1 bank sent; the box acknowledged none; error replies for 2"},
      // A slow box: only the replies to the first four blocks come in time.
      {ZeroByte6, false, 0, 4, 0,
       "Restore: bank 02 sent; the box answered with 4 acknowledges and 0 errors; only 4 of 16 blocks acknowledged",
       "Restore finished: 1 bank sent; the box acknowledged none; not every block acknowledged for 2 (4 of 16 blocks)"},
      // A box that never answers the last block.
      {NamesTheCommand, false, 0, 15, 0,
       "Restore: bank 02 sent; the box answered with 15 acknowledges and 0 errors; only 15 of 16 blocks acknowledged",
       "Restore finished: 1 bank sent; the box acknowledged none; not every block acknowledged for 2 (15 of 16 blocks)"},
      // Only another box on the chain answers.
      {ZeroByte6, false, 0, 16, 5,
       "Restore: bank 02 sent; the box answered with 0 acknowledges and 0 errors and 16 replies from device 5, which "
       "was not addressed",
       "Restore finished: 1 bank sent; the box acknowledged none; no answer for 2"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    library::RestorePlan plan;
    plan.items.push_back({2, "02 - Two.syx", "02 - Two.syx", "Two", bank::DefaultBankImage()});
    library::BoxRestore restore(std::move(plan));
    using Kind = transfer::BoxReply::Kind;
    std::vector<std::string> lines;
    std::vector<std::string> logged;  // what the window logs besides: the job's own lines
    transfer::TimePoint now{};
    int blocks = 0;
    while (restore.Running()) {
      const library::BoxRunOutput out = restore.Poll(now, {0, 10});
      for (const transfer::Outgoing& m : out.messages) {
        logged.push_back(m.log);
        if (m.bytes.size() < 7) continue;
        const int command = m.bytes[5] & 0x0F;
        const int byte6 = c.form == NamesTheCommand ? command : 0;
        if (command == 0x8)
          restore.Noted({c.refuseBankChange ? Kind::Error : Kind::Acknowledge, c.answeringDevice, byte6, m.bytes[6]});
        if (command == 0x4 && blocks < c.answeredBlocks)
          restore.Noted({blocks < c.refusedBlocks ? Kind::Error : Kind::Acknowledge, c.answeringDevice, byte6, m.bytes[6]});
        if (command == 0x4) ++blocks;
      }
      lines.insert(lines.end(), out.lines.begin(), out.lines.end());
      ASSERT_TRUE(out.finished || out.next);
      if (out.next) now = std::max(now, *out.next);
    }
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], c.line);
    EXPECT_EQ(lines[1], c.summary);
    EXPECT_EQ(restore.AllAcknowledged(), c.summary == done);
    // The window logs the upload's summary line too: both count alike.
    const int acks = c.answeringDevice == 0 ? c.answeredBlocks - c.refusedBlocks : 0;
    const std::string head = acks + c.refusedBlocks == 0 ? "Upload of 16 blocks: no reply from the box"
                                                         : "Upload of 16 blocks: " + std::to_string(acks) + " acknowledge";
    EXPECT_NE(std::find_if(logged.begin(), logged.end(), [&](const std::string& l) { return l.rfind(head, 0) == 0; }),
              logged.end());
  }
}

// A port that goes mid-run ends a restore at once, with what was done and what was not.
TEST(BoxRestore, StopsWhenAPortGoes) {
  library::RestorePlan plan;
  for (int b = 1; b <= 6; ++b) plan.items.push_back({b, "x.syx", "x.syx", "B", bank::DefaultBankImage()});
  library::BoxRestore restore(std::move(plan));
  std::vector<std::string> lines;
  transfer::TimePoint now{};
  int blocks = 0;
  while (restore.Running() && blocks < 4 * 16 + 7) {  // into bank 5
    const library::BoxRunOutput out = restore.Poll(now, {0, 10});
    for (const transfer::Outgoing& m : out.messages) {
      if (m.bytes.size() < 7 || (m.bytes[5] & 0x0F) != 0x4) continue;
      ++blocks;
      restore.Noted({transfer::BoxReply::Kind::Acknowledge, 0, 0, m.bytes[6]});
    }
    lines.insert(lines.end(), out.lines.begin(), out.lines.end());
    if (out.next) now = std::max(now, *out.next);
  }
  const library::BoxRunOutput out = restore.Stop("ERROR: MIDI OUT Port 'Box:In' is gone");
  EXPECT_FALSE(restore.Running());
  EXPECT_TRUE(out.finished);
  EXPECT_TRUE(out.messages.empty());
  ASSERT_EQ(out.lines.size(), 3u);
  EXPECT_EQ(out.lines[0], "ERROR: MIDI OUT Port 'Box:In' is gone");
  EXPECT_EQ(out.lines[1], "Restore: bank 05 stopped after 7 of 16 blocks; the box acknowledged 7");
  EXPECT_EQ(out.lines[2],
            "Restore stopped after 5 of 6 banks: 5 banks sent; the box acknowledged banks 1-4; not every block "
            "acknowledged for 5 (7 of 16 blocks); not sent: 6");
  EXPECT_FALSE(restore.AllAcknowledged());
}

}  // namespace
