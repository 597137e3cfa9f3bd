/*
 * Checks, in a fresh folder for each test, that a file is either replaced whole or left as it was.
 * The tests prepare files, links and pipes with plain system calls, run the writer, then read back
 * contents, modes and folder entries, where a name too many would be a temporary left behind.
 * Failures come from bad paths, a size limit, a full disk and pipes that nobody empties, and their
 * error texts are compared exactly.
 */
#include <dirent.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "../support/disk_limits.h"
#include "platform/file_writer_core.h"

namespace {

// A missing file reads as an empty string, so comparing with a non-empty text also proves that the
// file exists.
std::string ReadAll(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
}

void WriteFile(const std::string& path, const std::string& bytes, mode_t mode = 0644) {
  const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, mode);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(write(fd, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
  close(fd);
  // The umask can take bits away from the mode given to open, and a file that existed keeps its
  // old mode, so the mode is set again here.
  chmod(path.c_str(), mode);
}

// Names with a leading dot are included, so a hidden temporary would show. The order is whatever
// readdir gives; callers that expect several names sort them first.
std::vector<std::string> Entries(const std::string& folder) {
  std::vector<std::string> names;
  DIR* d = opendir(folder.c_str());
  if (!d) return names;
  while (dirent* e = readdir(d)) {
    const std::string name = e->d_name;
    if (name != "." && name != "..") names.push_back(name);
  }
  closedir(d);
  return names;
}

// Without follow, a link reports its own type and not its target's. If the call fails, the zeroed
// struct gives mode 0, which matches no file type.
mode_t ModeOf(const std::string& path, bool follow = true) {
  struct stat st {};
  (follow ? stat : lstat)(path.c_str(), &st);
  return st.st_mode;
}

// 4240 bytes, more than the 3 KiB limits below.
const std::string kNewBank(4240, '\x42');
// Much shorter than the new contents, so a partly written or truncated file cannot be mistaken for
// it.
const std::string kOldBank = "old bank, byte for byte";

class FileWriterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp writes the chosen name over the six X characters, so this must be an array that can
    // be changed.
    char pattern[] = "/tmp/knobrig-writer-XXXXXX";
    ASSERT_TRUE(mkdtemp(pattern));
    dir_ = pattern;
  }
  void TearDown() override { std::system(("rm -rf '" + dir_ + "'").c_str()); }
  std::string path(const std::string& name) const { return dir_ + "/" + name; }

  std::string dir_;
};

TEST_F(FileWriterTest, ReplacesAWholeFileKeepingItsModeAndLinks) {
  WriteFile(path("bank.syx"), kOldBank, 0640);
  ASSERT_EQ(symlink("bank.syx", path("link.syx").c_str()), 0);
  std::string error;
  // Writing goes through the link: the target must get the bytes and keep its 0640, while the link
  // itself stays a link.
  ASSERT_TRUE(files::WriteWholeFile(path("link.syx"), kNewBank, files::PeerWait::Wait, error)) << error;
  EXPECT_EQ(ReadAll(path("bank.syx")), kNewBank);
  EXPECT_TRUE(S_ISLNK(ModeOf(path("link.syx"), false)));
  EXPECT_EQ(ModeOf(path("bank.syx")) & 07777, 0640u);

  // A new file, also behind a link whose target does not exist yet.
  ASSERT_EQ(symlink("later.syx", path("dangling.syx").c_str()), 0);
  ASSERT_TRUE(files::WriteWholeFile(path("dangling.syx"), kOldBank, files::PeerWait::Wait, error)) << error;
  EXPECT_EQ(ReadAll(path("later.syx")), kOldBank);
  EXPECT_TRUE(S_ISLNK(ModeOf(path("dangling.syx"), false)));
  // The umask can be read only by setting it, so it is put back at once. With a umask of 022 the
  // new file must have mode 0644.
  const mode_t mask = umask(0);
  umask(mask);
  EXPECT_EQ(ModeOf(path("later.syx")) & 0777, 0666u & ~mask);
  std::vector<std::string> names = Entries(dir_);
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"bank.syx", "dangling.syx", "later.syx", "link.syx"}));
}

// Every failure leaves the old file byte for byte and no temporary beside it.
TEST_F(FileWriterTest, AFailedWriteLeavesTheOldFile) {
  struct Case {
    const char* name;
    std::string target;  // relative to the folder
    std::string reason;
  };
  const std::vector<Case> cases = {
      {"missing folder", "none/bank.syx", "No such file or directory"},
      {"folder is a file", "bank.syx/bank.syx", "Not a directory"},
      {"a folder", "sub", "Is a directory"},
  };
  mkdir(path("sub").c_str(), 0755);
  WriteFile(path("bank.syx"), kOldBank);
  for (const Case& c : cases) {
    std::string error;
    EXPECT_FALSE(files::WriteWholeFile(path(c.target), kNewBank, files::PeerWait::Wait, error)) << c.name;
    EXPECT_EQ(error, c.reason) << c.name;
  }
  {
    // 3072 is less than the 4240 bytes to write, so the write fails partway. The braces end the
    // limit's life before the cases below.
    FileSizeLimit limit(3072);
    ASSERT_TRUE(limit.active());
    std::string error;
    EXPECT_FALSE(files::WriteWholeFile(path("bank.syx"), kNewBank, files::PeerWait::Wait, error));
    EXPECT_EQ(error, "File too large");
  }
  {
    // Abandoned before commit: nothing changes.
    files::FileWriter writer;
    // The writer goes out of scope without a commit, and that alone must discard what it has
    // written.
    ASSERT_TRUE(writer.open(path("bank.syx")));
    ASSERT_TRUE(writer.write(kNewBank));
  }
  EXPECT_EQ(ReadAll(path("bank.syx")), kOldBank);
  EXPECT_EQ(Entries(path("sub")).size(), 0u);
  std::vector<std::string> names = Entries(dir_);
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"bank.syx", "sub"}));
}

// The temporary name beside the target must fit where the target's own name just fits.
TEST_F(FileWriterTest, NamesOfEveryLengthUpToTheLimit) {
  // 255 bytes is the longest name common Linux file systems take, so adding anything to such a
  // name to form the temporary one would fail.
  for (const size_t length : {size_t{5}, size_t{240}, size_t{241}, size_t{255}}) {
    const std::string name = std::string(length - 4, 'n') + ".syx";
    for (const std::string& content : {kOldBank, kNewBank}) {  // a new file, then one replaced
      std::string error;
      EXPECT_TRUE(files::WriteWholeFile(path(name), content, files::PeerWait::Wait, error)) << length << ": " << error;
      EXPECT_TRUE(ReadAll(path(name)) == content) << length;
    }
    EXPECT_EQ(Entries(dir_), std::vector<std::string>{name}) << length;
    // Removed so that the folder again holds just one name in the next round.
    unlink(path(name).c_str());
  }
}

TEST_F(FileWriterTest, AFullFileSystemLeavesTheOldFile) {
  const std::string disk = path("disk");
  mkdir(disk.c_str(), 0755);
  // A local of the test body, so it is destroyed before TearDown deletes the folder it is mounted
  // in.
  SmallFileSystem fs(disk, 16);
  if (!fs.active()) GTEST_SKIP() << "cannot mount a small file system here";
  WriteFile(disk + "/bank.syx", kOldBank);
  // One page free: the first 4096 bytes fit, the rest does not.
  ASSERT_TRUE(fs.fill("filler", 4));
  std::string error;
  EXPECT_FALSE(files::WriteWholeFile(disk + "/bank.syx", kNewBank, files::PeerWait::Never, error));
  EXPECT_EQ(error, "No space left on device");
  EXPECT_EQ(ReadAll(disk + "/bank.syx"), kOldBank);
  // The old bank and the filler: the unfinished temporary must be gone even though the disk was
  // full.
  EXPECT_EQ(Entries(disk).size(), 2u);
}

TEST_F(FileWriterTest, DevicesAndPipesAreWrittenInPlace) {
  std::string error;
  if (DevFullIsDevice()) {
    // Writes to this device fail for lack of space. Putting a finished temporary in its place
    // would succeed and destroy the device node, so it has to be opened and written directly.
    EXPECT_FALSE(files::WriteWholeFile("/dev/full", kNewBank, files::PeerWait::Never, error));
    EXPECT_EQ(error, "No space left on device");
    EXPECT_FALSE(PutBackDevFullIfReplaced()) << "/dev/full was replaced by a file";
  }

  // A pipe without a reader fails at once instead of waiting for one.
  ASSERT_EQ(mkfifo(path("pipe").c_str(), 0644), 0);
  ASSERT_EQ(symlink("pipe", path("to-pipe").c_str()), 0);
  const auto start = std::chrono::steady_clock::now();
  EXPECT_FALSE(files::WriteWholeFile(path("to-pipe"), kNewBank, files::PeerWait::Never, error));
  EXPECT_EQ(error, "No such device or address");
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(500));

  // With a reader, the bytes go through the pipe, which stays one, as does the link.
  const int reader = open(path("pipe").c_str(), O_RDONLY | O_NONBLOCK);
  ASSERT_GE(reader, 0);
  ASSERT_TRUE(files::WriteWholeFile(path("to-pipe"), kNewBank, files::PeerWait::Never, error)) << error;
  // One byte more than expected, so surplus data in the pipe would show in the count that read
  // returns.
  std::string got(kNewBank.size() + 1, '\0');
  EXPECT_EQ(read(reader, got.data(), got.size()), static_cast<ssize_t>(kNewBank.size()));
  EXPECT_TRUE(S_ISFIFO(ModeOf(path("pipe"), false)));
  EXPECT_TRUE(S_ISLNK(ModeOf(path("to-pipe"), false)));

  // A reader that takes nothing: the window's write gives up instead of hanging.
  EXPECT_FALSE(files::WriteWholeFile(path("pipe"), std::string(1 << 20, 'x'), files::PeerWait::Never, error));
  // A mebibyte is more than the pipe holds by default, and the open reader never empties it. The
  // reader is closed only afterwards, since without one the write would fail for another reason.
  EXPECT_EQ(error, "nothing takes the data");
  close(reader);
}

}  // namespace
