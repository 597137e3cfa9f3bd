/*
 * Checks the two ways to fill the simulator's 64 banks: giving each slot a numbered name, and
 * loading a folder of dump files whose names begin with a bank number. The folder tests write
 * encoded dumps to a temporary directory, load them into a new box and read the names back. File
 * numbers count from 1 and bank indexes from 0, so "03 - Lead.syx" lands at index 2.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <set>

#include "bank/default_bank.h"
#include "bank/dump_codec.h"
#include "bank_setup.h"
#include "support/encoded_bank.h"

namespace fs = std::filesystem;

namespace {

void WriteBank(const fs::path& path, const std::string& name) {
  bank::BankImage im = bank::DefaultBankImage();
  im.setBankName(name);
  const std::vector<uint8_t> dump = EncodedDump(im);
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(dump.data()), static_cast<std::streamsize>(dump.size()));
}

// The path depends only on the process id, so two Folder objects must not live at once: the second
// would wipe the first one's files. Clearing the path first also removes what an aborted run left
// behind.
struct Folder {
  Folder() : path(fs::temp_directory_path() / ("boxsim_banks_" + std::to_string(::getpid()))) {
    fs::remove_all(path);
    fs::create_directories(path);
  }
  ~Folder() { fs::remove_all(path); }
  fs::path path;
};

}  // namespace

TEST(BoxsimBanks, NamesTellTheBanksApart) {
  boxsim::Box box(0, {});
  boxsim::NameBanks(box, "Bank");
  std::set<std::string> names;
  for (int i = 0; i < boxsim::Box::kBanks; ++i) names.insert(box.Bank(i).bankName());
  EXPECT_EQ(names.size(), 64u);
  EXPECT_EQ(box.Bank(0).bankName(), "Bank 01");
  EXPECT_EQ(box.Bank(63).bankName(), "Bank 64");
  EXPECT_EQ(box.Bank(0).encoder(5, bank::kEncByte1), bank::DefaultBankImage().encoder(5, bank::kEncByte1));

  // A long prefix gives way to the number: 13 characters of it plus " 42" fill the 16 of a bank
  // name.
  boxsim::NameBanks(box, "A Very Long Prefix");
  EXPECT_EQ(box.Bank(41).bankName(), "A Very Long P 42");
}

TEST(BoxsimBanks, FolderLoadsNumberedFiles) {
  Folder f;
  WriteBank(f.path / "03 - Lead.syx", "Lead");
  WriteBank(f.path / "64 Pads.syx", "Pads");
  WriteBank(f.path / "other.syx", "Other");
  boxsim::Box box(0, {});
  std::string error;
  ASSERT_TRUE(boxsim::LoadBankFolder(box, f.path.string(), error)) << error;
  EXPECT_EQ(box.Bank(2).bankName(), "Lead");
  EXPECT_EQ(box.Bank(63).bankName(), "Pads");
  // Bank 1 has no file and keeps its default name; the unnumbered other.syx is passed over without
  // failing the load.
  EXPECT_EQ(box.Bank(0).bankName(), "Sample Bank");
}

TEST(BoxsimBanks, FolderRefusals) {
  struct Case {
    const char* what;
    std::vector<std::pair<std::string, std::string>> files;  // name, bank name ("" writes a broken file)
    const char* error;
  };
  const std::vector<Case> cases = {
      {"no numbered file", {{"live.syx", "Live"}}, "holds no \"NN ...syx\" bank files"},
      {"broken file", {{"02 - x.syx", ""}}, "02 - x.syx holds no valid bank"},
      {"two files for one bank", {{"05 - a.syx", "A"}, {"05 - b.syx", "B"}}, "holds two files for bank 5"},
  };
  for (const Case& c : cases) {
    Folder f;
    for (const auto& [name, bankName] : c.files) {
      if (bankName.empty()) {
        std::ofstream(f.path / name) << "not a bank";
      } else {
        WriteBank(f.path / name, bankName);
      }
    }
    boxsim::Box box(0, {});
    std::string error;
    EXPECT_FALSE(boxsim::LoadBankFolder(box, f.path.string(), error)) << c.what;
    EXPECT_NE(error.find(c.error), std::string::npos) << c.what << ": " << error;
  }
  boxsim::Box box(0, {});
  std::string error;
  EXPECT_FALSE(boxsim::LoadBankFolder(box, "/no/such/folder", error));
  EXPECT_EQ(error, "/no/such/folder is not a folder");
}
