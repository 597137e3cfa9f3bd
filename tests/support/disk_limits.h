#pragma once
// Full disks and file-size limits for tests of file writers; plain C++, for the unit tests too.
#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <csignal>
#include <string>

// Limits the size of the files this process and its children write to `bytes` (as `ulimit -f`),
// with SIGXFSZ ignored so a write past it fails instead of ending the process. Undone when the
// object goes.
class FileSizeLimit {
 public:
  explicit FileSizeLimit(rlim_t bytes) {
    getrlimit(RLIMIT_FSIZE, &saved_);
    previous_ = std::signal(SIGXFSZ, SIG_IGN);
    rlimit limit = saved_;
    limit.rlim_cur = bytes;
    active_ = setrlimit(RLIMIT_FSIZE, &limit) == 0;
  }
  ~FileSizeLimit() {
    setrlimit(RLIMIT_FSIZE, &saved_);
    std::signal(SIGXFSZ, previous_);
  }
  FileSizeLimit(const FileSizeLimit&) = delete;
  FileSizeLimit& operator=(const FileSizeLimit&) = delete;
  bool active() const { return active_; }

 private:
  rlimit saved_{};
  void (*previous_)(int) = SIG_DFL;
  bool active_ = false;
};

// A file system of a few KiB of its own (a tmpfs) on an empty folder, seen only by the calling
// thread and the programs it starts, so it goes with the test even when the test dies. Needs the
// right to mount (root); active() is false where that is missing.
class SmallFileSystem {
 public:
  SmallFileSystem(const std::string& folder, int kib) : folder_(folder) {
    if (geteuid() != 0) return;
    if (!privateMounts()) return;
    const std::string options = "size=" + std::to_string(kib) + "k";
    active_ = mount("tmpfs", folder_.c_str(), "tmpfs", MS_NOSUID | MS_NODEV, options.c_str()) == 0;
  }
  ~SmallFileSystem() {
    if (active_) umount2(folder_.c_str(), MNT_DETACH);
  }
  SmallFileSystem(const SmallFileSystem&) = delete;
  SmallFileSystem& operator=(const SmallFileSystem&) = delete;
  bool active() const { return active_; }

  // Fills the file system with a file named `name`, leaving `freeKib` KiB free.
  bool fill(const std::string& name, int freeKib) {
    const std::string path = folder_ + "/" + name;
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return false;
    static const char chunk[4096] = {};
    off_t size = 0;
    ssize_t n;
    while ((n = write(fd, chunk, sizeof chunk)) > 0) size += n;
    const bool ok = size >= freeKib * 1024 && ftruncate(fd, size - freeKib * 1024) == 0;
    close(fd);
    return ok;
  }

 private:
  // A mount namespace of this thread's own, so the mount leaves no trace outside the test.
  static bool privateMounts() {
    static thread_local bool done = unshare(CLONE_NEWNS) == 0 && mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0;
    return done;
  }

  std::string folder_;
  bool active_ = false;
};

// /dev/full, the device whose writes fail with "No space left on device".
inline bool DevFullIsDevice() {
  struct stat st {};
  return stat("/dev/full", &st) == 0 && S_ISCHR(st.st_mode);
}

// A writer that renamed a file over /dev/full broke the machine for everyone: the device goes
// back before the test reports that. True when it had been replaced.
inline bool PutBackDevFullIfReplaced() {
  if (DevFullIsDevice()) return false;
  if (geteuid() == 0 && unlink("/dev/full") == 0) mknod("/dev/full", S_IFCHR | 0666, makedev(1, 7));
  return true;
}
