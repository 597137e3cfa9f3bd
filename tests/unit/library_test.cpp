/*
 * Checks how a folder of bank files is named, listed and filled by backups, and how diff lines and
 * recent files are handled. The folder tests share a fixture that writes dumps into a temporary
 * folder; backups run against a simulated box whose clock jumps from one due time to the next.
 * Most of the backup checks are about ownership: a file is replaced or removed only if an earlier
 * backup wrote it and it is unchanged since. Expected log lines are compared in full, so a new
 * wording needs a change here too.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "bank/bank_diff.h"
#include "bank/default_bank.h"
#include "bank/dump_codec.h"
#include "library/backup_names.h"
#include "library/box_backup.h"
#include "library/box_restore.h"
#include "library/diff_target.h"
#include "library/library_entry.h"
#include "library/recent_files.h"
#include "support/encoded_bank.h"

namespace fs = std::filesystem;
using library::DiffTarget;

// Characters that file systems refuse, and control characters, turn into dashes; the name ends at
// a zero byte; dots and spaces go from the front and spaces from the end. If nothing useful is
// left, as with a lone slash, the bank is called Unnamed.
TEST(BackupNames, CleanedNames) {
  struct Case {
    // Strings with a length, because one name has a zero byte inside that a plain C string would
    // end at.
    std::string name, file;
  };
  const std::vector<Case> cases = {
      {"Sample Bank", "01 - Sample Bank.syx"},
      {"Live/Set 2", "01 - Live-Set 2.syx"},
      {"a\\b:c*d?e\"f<g>h|i", "01 - a-b-c-d-e-f-g-h-i.syx"},
      {std::string("Lead\0Pad", 8), "01 - Lead.syx"},
      {"Tab\there\x7f", "01 - Tab-here-.syx"},
      {".hidden", "01 - hidden.syx"},
      {"  ..Pads.. ", "01 - Pads.syx"},
      {"Bass   ", "01 - Bass.syx"},
      {"", "01 - Unnamed.syx"},
      {"   ", "01 - Unnamed.syx"},
      {"..", "01 - Unnamed.syx"},
      {"/", "01 - Unnamed.syx"},
  };
  for (const Case& c : cases) EXPECT_EQ(library::BackupFileName(1, c.name), c.file) << c.name;
}

TEST(BackupNames, TwoDigitBankNumbersReadBack) {
  EXPECT_EQ(library::BackupFileName(7, "Live"), "07 - Live.syx");
  EXPECT_EQ(library::BackupFileName(64, "Live"), "64 - Live.syx");
  // The number must survive for the whole range, also when the bank name needs cleaning.
  for (int bank = 1; bank <= library::kBankCount; ++bank) {
    EXPECT_EQ(library::BankOfFileName(library::BackupFileName(bank, "x/y")), bank);
  }
}

// A bank number is exactly two digits at the very start, from 01 to 64, in a name that ends in
// .syx in upper or lower case. Anything else gives 0: 7 has one digit, 123 has three, and 00 and
// 65 are out of range.
TEST(BackupNames, BankOfFileName) {
  struct Case {
    const char* name;
    int bank;
  };
  const std::vector<Case> cases = {
      {"07 - Live.syx", 7}, {"64 x.SYX", 64}, {"01.syx", 1},  {"12_lead.Syx", 12},
      {"00 - x.syx", 0},    {"65 - x.syx", 0}, {"7 - x.syx", 0}, {"123 - x.syx", 0},
      {"07 - Live.ini", 0}, {"07 - Live.syx.part", 0}, {"Live 07.syx", 0}, {".syx", 0},
  };
  for (const Case& c : cases) EXPECT_EQ(library::BankOfFileName(c.name), c.bank) << c.name;
}

namespace {

class LibraryFolder : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process number keeps test processes that run at the same time apart; what an earlier
    // process of the same number left there is removed first.
    dir_ = fs::temp_directory_path() / ("library_test_" + std::to_string(::getpid()));
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }

  // An existing file of that name is overwritten, which is how a test plays the user who edits a
  // backup by hand.
  void Write(const std::string& name, const std::string& bytes) {
    std::ofstream(dir_ / name, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  }
  // The dumps differ from the default bank only in the name, so two different names are enough to
  // give different bytes.
  std::string Dump(const std::string& bankName) {
    bank::BankImage im = bank::DefaultBankImage();
    im.setBankName(bankName);
    const std::vector<uint8_t> dump = EncodedDump(im);
    return std::string(dump.begin(), dump.end());
  }

  fs::path dir_;
};

}  // namespace

TEST_F(LibraryFolder, ListsSyxFilesByBankWithTheirNames) {
  Write("10 - Pads.syx", Dump("Pads"));
  Write("02 - Lead.SYX", Dump("Lead"));
  Write("zz other.syx", Dump("Other"));
  Write("broken.syx", Dump("x").substr(0, 1000));
  Write("notes.txt", "not a bank");
  fs::create_directory(dir_ / "05 - folder.syx");

  // Four of the six entries count: the text file has the wrong ending and the folder is no file.
  // Numbered files come first, 02 before 10, then those without a number by name. The cut dump
  // stays in the list, marked as not valid.
  const auto entries = library::ListLibraryFolder(dir_.string());
  ASSERT_EQ(entries.size(), 4u);
  EXPECT_EQ(entries[0].fileName, "02 - Lead.SYX");
  EXPECT_EQ(entries[0].bank, 2);
  EXPECT_EQ(entries[0].bankName, "Lead");
  EXPECT_EQ(entries[1].bank, 10);
  EXPECT_EQ(entries[2].fileName, "broken.syx");
  EXPECT_FALSE(entries[2].valid);
  EXPECT_EQ(entries[3].bankName, "Other");

  EXPECT_EQ(library::EntrySummary(entries[1]), "10 - Pads.syx: \"Pads\", bank 10: 16 blocks, 4240 bytes, Knobrig64E format");
  // Only the start is compared, since the decoder's own error text follows it.
  EXPECT_EQ(library::EntrySummary(entries[2]).rfind("broken.syx: no bank number in its name, 1000 bytes, no valid bank (ERROR: ", 0), 0u)
      << library::EntrySummary(entries[2]);
}

TEST_F(LibraryFolder, MissingFolderListsNothing) {
  EXPECT_TRUE(library::ListLibraryFolder((dir_ / "gone").string()).empty());
}

TEST_F(LibraryFolder, PipeIsNeitherListedNorOpened) {
  // Opening a pipe for reading waits until somebody writes to it, so the file type has to be
  // checked before the open; otherwise this test would hang.
  ASSERT_EQ(::mkfifo((dir_ / "01 - pipe.syx").c_str(), 0600), 0);
  EXPECT_TRUE(library::ListLibraryFolder(dir_.string()).empty());
  const library::LibraryEntry e = library::ReadLibraryEntry(dir_.string(), "01 - pipe.syx");  // returns at once
  EXPECT_FALSE(e.valid);
  EXPECT_EQ(e.problem, "not a regular file");
}

namespace {

// A whole-box backup of one bank whose box answers the dump request with `dump`; its log lines.
std::vector<std::string> BackUpOneBank(const fs::path& dir, int bank, const std::string& dump) {
  library::BoxBackup backup(dir.string(), {bank});
  std::vector<std::string> lines;
  // A made-up clock: waiting times are skipped by moving it forward, so the run takes no real
  // time.
  transfer::TimePoint now{};
  bool answered = false;
  while (backup.Running()) {
    const library::BoxRunOutput out = backup.Poll(now, {0, 10});
    lines.insert(lines.end(), out.lines.begin(), out.lines.end());
    // A dump request is known by its length of 7 and the low nibble of byte 5; the high nibble,
    // the device ID, is masked out.
    const bool requested = std::any_of(out.messages.begin(), out.messages.end(), [](const transfer::Outgoing& m) {
      return m.bytes.size() == 7 && (m.bytes[5] & 0x0F) == 0x5;
    });
    if (requested && !answered) {
      // The box answers once only. After the answer the loop polls again at the same time, so the
      // backup can act on the dump before the clock moves.
      answered = true;
      backup.DumpBlockArrived(now);
      backup.DumpComplete(reinterpret_cast<const uint8_t*>(dump.data()), dump.size());
      continue;
    }
    // Not finished and with no next time, the backup would never get further, so this is reported
    // as a failure and ends the loop.
    if (!out.finished && !out.next) ADD_FAILURE() << "the backup waits for nothing";
    if (out.finished || !out.next) break;
    // A due time in the past must not turn the clock back.
    now = std::max(now, *out.next);
  }
  return lines;
}

std::string FileText(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// The whole line must be equal; a line that merely contains the text does not count.
bool HasLine(const std::vector<std::string>& lines, const std::string& line) {
  return std::find(lines.begin(), lines.end(), line) != lines.end();
}

}  // namespace

// A backup replaces what an earlier backup wrote for the bank, and nothing of the user's: files
// with the bank's number that it did not write, or that were changed since, are named and stay.
TEST_F(LibraryFolder, BackupTakesAwayOnlyWhatAnEarlierBackupWrote) {
  Write("05.syx", Dump("Mine"));
  Write("05 - My own favourite.syx", Dump("Favourite"));
  Write("06 - Another box bank.SYX", Dump("Another"));
  Write("notes.txt", "mine too");
  // These two runs make the files that the later backups may treat as their own.
  ASSERT_TRUE(HasLine(BackUpOneBank(dir_, 5, Dump("Old name")), "Backup: bank 05 saved as '05 - Old name.syx'"));
  ASSERT_TRUE(HasLine(BackUpOneBank(dir_, 6, Dump("Six")), "Backup: bank 06 saved as '06 - Six.syx'"));
  Write("06 - Six.syx", Dump("Six, edited by hand"));  // no longer what the backup wrote

  const std::vector<std::string> five = BackUpOneBank(dir_, 5, Dump("Live"));
  // The last line of the run is left out. The others follow the order of the file names: a space
  // sorts before a dot, so '05.syx' comes after the two names that begin with '05 - '.
  EXPECT_EQ(std::vector<std::string>(five.begin(), five.end() - 1),
            (std::vector<std::string>{"Backup: bank 05: also in the folder: '05 - My own favourite.syx'",
                                      "Backup: removed the older '05 - Old name.syx'",
                                      "Backup: bank 05: also in the folder: '05.syx'",
                                      "Backup: bank 05 saved as '05 - Live.syx'"}))
      << ::testing::PrintToString(five);
  // '06 - Six.syx' came from a backup but was changed since, so it now counts as the user's and
  // stays beside the new '06 - Seven.syx'.
  const std::vector<std::string> six = BackUpOneBank(dir_, 6, Dump("Seven"));
  EXPECT_TRUE(HasLine(six, "Backup: bank 06: also in the folder: '06 - Another box bank.SYX'"));
  EXPECT_TRUE(HasLine(six, "Backup: bank 06: also in the folder: '06 - Six.syx'"));

  EXPECT_EQ(FileText(dir_ / "05.syx"), Dump("Mine"));
  EXPECT_EQ(FileText(dir_ / "05 - My own favourite.syx"), Dump("Favourite"));
  EXPECT_EQ(FileText(dir_ / "06 - Another box bank.SYX"), Dump("Another"));
  EXPECT_EQ(FileText(dir_ / "06 - Six.syx"), Dump("Six, edited by hand"));
  EXPECT_EQ(FileText(dir_ / "05 - Live.syx"), Dump("Live"));
  EXPECT_FALSE(fs::exists(dir_ / "05 - Old name.syx"));

  // The record of what backups wrote is no bank: a restore of the folder does not mention it.
  const library::RestorePlan plan = library::PlanRestore({dir_.string()});
  for (const std::string& line : library::PlanLines(plan)) EXPECT_EQ(line.find(".knobrig64e"), std::string::npos) << line;
  // Three files for bank 5 (the user's two and Live) and three for bank 6 (Another, Six and
  // Seven); the text file and the backup record are not listed.
  EXPECT_EQ(library::ListLibraryFolder(dir_.string()).size(), 6u);
}

// A name that no backup wrote is not written over (unless it holds the same bytes), and a link
// out of the folder is not written through: the bank is left out and the log says why.
TEST_F(LibraryFolder, BackupWritesNoFileOfTheUsersAndNothingOutsideTheFolder) {
  // Lies beside the test folder and not in it, so TearDown does not delete it and the test does so
  // itself at the end.
  const fs::path outside = dir_.parent_path() / ("library_test_outside_" + std::to_string(::getpid()));
  std::ofstream(outside, std::ios::binary) << "not a bank";
  fs::create_symlink(outside, dir_ / "07 - Linked.syx");
  Write("08 - Mine.syx", Dump("Mine, by hand"));
  Write("09 - Same.syx", Dump("Same"));
  fs::create_symlink(outside, dir_ / "10 - Gone.syx");  // another bank's: named, not followed

  // The refusal must be the first line of the run; the unchanged text of the outside file, checked
  // below, shows that nothing went through the link.
  EXPECT_EQ(BackUpOneBank(dir_, 7, Dump("Linked")).front(),
            "Backup: bank 07 skipped: '07 - Linked.syx' is a link to a place outside the folder");
  EXPECT_EQ(BackUpOneBank(dir_, 8, Dump("Mine")).front(),
            "Backup: bank 08 skipped: '08 - Mine.syx' in the folder was not written by a backup and is left as it is");
  // The user's file already holds exactly these bytes, so writing it loses nothing and the bank
  // counts as saved.
  EXPECT_TRUE(HasLine(BackUpOneBank(dir_, 9, Dump("Same")), "Backup: bank 09 saved as '09 - Same.syx'"));
  EXPECT_TRUE(HasLine(BackUpOneBank(dir_, 10, Dump("New")), "Backup: bank 10: also in the folder: '10 - Gone.syx'"));
  EXPECT_EQ(FileText(outside), "not a bank");
  EXPECT_EQ(FileText(dir_ / "08 - Mine.syx"), Dump("Mine, by hand"));
  EXPECT_TRUE(fs::is_symlink(dir_ / "10 - Gone.syx"));

  // Nor is the record itself written through a link.
  fs::remove(dir_ / ".knobrig64e-backups");
  fs::create_symlink(outside, dir_ / ".knobrig64e-backups");
  EXPECT_EQ(BackUpOneBank(dir_, 11, Dump("Eleven")).front(),
            "Backup: bank 11 skipped: '.knobrig64e-backups' is a link to a place outside the folder");
  EXPECT_EQ(FileText(outside), "not a bank");
  // The bank is left out as well: a file without an entry in the record would later look like the
  // user's own.
  EXPECT_FALSE(fs::exists(dir_ / "11 - Eleven.syx"));
  fs::remove(outside);
}

TEST(DiffTarget, EveryDiffLineLeadsToItsPage) {
  using Page = DiffTarget::Page;
  struct Case {
    const char* what;
    // A plain function pointer; the lambdas in the table convert to it because they capture
    // nothing.
    void (*change)(bank::BankImage&);
    Page page;
    int number, entry;
    const char* field;
  };
  const std::vector<Case> cases = {
      {"encoder max", [](bank::BankImage& im) { im.encoder(20, bank::kEncMax) = 0x40; }, Page::Encoders, 20, 0, "Max"},
      {"encoder label", [](bank::BankImage& im) { im.setLabelText(127, "Cut"); }, Page::Encoders, 127, 0, "Label"},
      {"button mode", [](bank::BankImage& im) { im.button(63, bank::kButtMode) = 2; }, Page::Buttons, 63, 0, "Mode"},
      {"bank name", [](bank::BankImage& im) { im.setBankName("Live"); }, Page::BoxConfig, 0, 0, "Bank name"},
      {"shift register", [](bank::BankImage& im) { im.at(bank::SroutMapOffset(3)) = 9; }, Page::BoxConfig, 0, 0, "DOUT SR #3"},
      {"led pattern", [](bank::BankImage& im) { im.at(0x400 + 128 * 2 + 4 * 5) ^= 1; }, Page::BoxConfig, 2, 5, "LED Pattern"},
      {"reserved byte", [](bank::BankImage& im) { im.at(0x700) = 1; }, Page::BoxConfig, 0, 0, ""},
      {"unshown flag bit", [](bank::BankImage& im) { im.at(0x692) |= 2; }, Page::BoxConfig, 0, 0, ""},
  };
  // Each change must give exactly one diff line, and that line alone must lead back to the place.
  // For the LED pattern, 0x400 + 128 * 2 + 4 * 5 is offset 0x514, which has to come back as number
  // 2 and entry 5.
  for (const Case& c : cases) {
    bank::BankImage other = bank::DefaultBankImage();
    c.change(other);
    const auto lines = bank::DiffBanks(bank::DefaultBankImage(), other);
    ASSERT_EQ(lines.size(), 1u) << c.what;
    const DiffTarget t = library::TargetOfDiffLine(lines[0]);
    EXPECT_EQ(t.page, c.page) << c.what << ": " << lines[0];
    EXPECT_EQ(t.number, c.number) << c.what;
    EXPECT_EQ(t.entry, c.entry) << c.what;
    // An empty field name means that the page is known but no single field on it shows the changed
    // byte.
    EXPECT_EQ(t.field, c.field) << c.what;
  }
  // Raw bytes of a region follow its entry, should a field ever leave them unexplained.
  EXPECT_EQ(library::TargetOfDiffLine("Byte 0x812: 41 -> 42").number, 1);
  EXPECT_EQ(library::TargetOfDiffLine("Byte 0x20D: 00 -> 01").page, Page::Buttons);
  EXPECT_EQ(library::TargetOfDiffLine("Byte 0x20D: 00 -> 01").number, 3);
  // A line that names no place leads to no page.
  EXPECT_EQ(library::TargetOfDiffLine("").page, Page::None);
}

TEST(RecentFiles, NewestFirstWithoutRepeatsAndAtMostTen) {
  using List = std::vector<std::string>;
  struct Case {
    const char* what;
    List before;
    std::string path;
    List after;
  };
  // Holds the ten paths /f0 to /f9, a full list; the path added to it is the eleventh.
  List eleven;
  for (int i = 0; i < 10; ++i) eleven.push_back("/f" + std::to_string(i));
  List capped = {"/new"};
  // Only the first nine are kept behind the new path, so /f9, the oldest, drops out.
  capped.insert(capped.end(), eleven.begin(), eleven.begin() + 9);
  const std::vector<Case> cases = {
      {"first", {}, "/a.syx", {"/a.syx"}},
      {"newest first", {"/a.syx"}, "/b.syx", {"/b.syx", "/a.syx"}},
      {"again moves to the front", {"/a", "/b", "/c"}, "/c", {"/c", "/a", "/b"}},
      {"the eleventh drops the oldest", eleven, "/new", capped},
      {"empty path changes nothing", {"/a"}, "", {"/a"}},
  };
  for (const Case& c : cases) EXPECT_EQ(library::WithRecentFile(c.before, c.path), c.after) << c.what;
}
