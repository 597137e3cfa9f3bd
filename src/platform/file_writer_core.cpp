#include "file_writer_core.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace files {

namespace {

// How long a pipe or device may take no data before a write that must not wait gives up.
constexpr int kPeerPatienceMs = 1000;

std::string FolderOf(const std::string& path) {
  const size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

// The file that a write to `path` means: a symbolic link keeps pointing at its target, also one
// whose target does not exist yet.
std::string ResolveLinks(const std::string& path) {
  std::string current = path;
  for (int hops = 0; hops < 40; ++hops) {
    struct stat st {};
    if (::lstat(current.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return current;
    char resolved[PATH_MAX];
    if (::realpath(current.c_str(), resolved)) return resolved;
    const ssize_t n = ::readlink(current.c_str(), resolved, sizeof resolved - 1);
    if (n <= 0) return current;
    const std::string link(resolved, static_cast<size_t>(n));
    current = link[0] == '/' ? link : FolderOf(current) + "/" + link;
  }
  return current;
}

// A name beside the target that nobody else uses; created exclusively, so the umask applies. It is
// short whatever the target's name: a name that just fits the folder's limit must still be written.
int CreateTemporary(const std::string& target, std::string& name) {
  static unsigned counter = 0;
  const std::string stem = FolderOf(target) + "/.knobrig64e-";
  for (int attempt = 0; attempt < 100; ++attempt) {
    const auto now = std::chrono::steady_clock::now().time_since_epoch().count();
    char suffix[48];
    std::snprintf(suffix, sizeof suffix, "%x-%06x.tmp", static_cast<unsigned>(::getpid()),
                  static_cast<unsigned>(now ^ (++counter * 2654435761u)) & 0xFFFFFFu);
    name = stem + suffix;
    const int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  return -1;
}

void Ignore(int) {}

}  // namespace

FileWriter::~FileWriter() { discard(); }

bool FileWriter::fail(std::string reason) {
  if (!failed_) error_ = std::move(reason);
  failed_ = true;
  discard();
  return false;
}

bool FileWriter::fail(int error) { return fail(std::strerror(error)); }

void FileWriter::discard() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  if (!temporary_.empty()) ::unlink(temporary_.c_str());
  temporary_.clear();
}

bool FileWriter::open(const std::string& path) {
  discard();
  failed_ = false;
  error_.clear();
  if (path.empty()) return fail(ENOENT);
  target_ = ResolveLinks(path);
  struct stat st {};
  const bool exists = ::stat(target_.c_str(), &st) == 0;
  if (!exists && errno != ENOENT) return fail(errno);
  if (exists && S_ISDIR(st.st_mode)) return fail(EISDIR);

  inPlace_ = exists && !S_ISREG(st.st_mode);
  if (inPlace_) {
    // A pipe without a reader fails at once instead of waiting for one.
    const int flags = O_WRONLY | O_CLOEXEC | O_NOCTTY | (wait_ == PeerWait::Never ? O_NONBLOCK : 0);
    fd_ = ::open(target_.c_str(), flags);
    return fd_ >= 0 || fail(errno);
  }
  fd_ = CreateTemporary(target_, temporary_);
  if (fd_ < 0) {
    const int error = errno;
    temporary_.clear();
    return fail(error);
  }
  if (exists) {
    // The new file keeps the old one's owner where allowed and its permissions; a file system
    // without either (a memory card's) refuses, and the content is what counts.
    Ignore(::fchown(fd_, st.st_uid, st.st_gid));
    Ignore(::fchmod(fd_, st.st_mode & 07777));
  }
  return true;
}

bool FileWriter::write(std::string_view bytes) {
  if (failed_) return false;
  if (fd_ < 0) return fail(EBADF);
  size_t done = 0;
  auto lastProgress = std::chrono::steady_clock::now();
  while (done < bytes.size()) {
    const ssize_t n = ::write(fd_, bytes.data() + done, bytes.size() - done);
    if (n > 0) {
      done += static_cast<size_t>(n);
      lastProgress = std::chrono::steady_clock::now();
      continue;
    }
    if (n == 0) return fail(EIO);
    if (errno == EINTR) continue;
    if (errno != EAGAIN && errno != EWOULDBLOCK) return fail(errno);
    const auto waited = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() -
                                                                              lastProgress).count();
    if (waited >= kPeerPatienceMs) return fail("nothing takes the data");
    pollfd p{fd_, POLLOUT, 0};
    ::poll(&p, 1, static_cast<int>(kPeerPatienceMs - waited));
  }
  return true;
}

bool FileWriter::commit() {
  if (failed_) return false;
  if (fd_ < 0) return fail(EBADF);
  if (::fsync(fd_) != 0 && !(inPlace_ && (errno == EINVAL || errno == EROFS || errno == ENOTSUP))) {
    return fail(errno);
  }
  const int fd = fd_;
  fd_ = -1;
  if (::close(fd) != 0 && errno != EINTR) return fail(errno);
  if (inPlace_) return true;
  if (::rename(temporary_.c_str(), target_.c_str()) != 0) return fail(errno);
  temporary_.clear();
  // The new name itself survives a power loss once the folder is synced too.
  const int folder = ::open(FolderOf(target_).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (folder >= 0) {
    ::fsync(folder);
    ::close(folder);
  }
  return true;
}

bool WriteWholeFile(const std::string& path, std::string_view bytes, PeerWait wait, std::string& error) {
  FileWriter writer(wait);
  const bool ok = writer.open(path) && writer.write(bytes) && writer.commit();
  if (!ok) error = writer.error();
  return ok;
}

}  // namespace files
