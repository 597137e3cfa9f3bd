#include "file_io.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace cli {

namespace {

std::string ErrnoText() { return std::strerror(errno); }

bool WriteAll(int fd, const std::string& bytes) {
  size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    done += static_cast<size_t>(n);
  }
  return true;
}

// The file that a write to `path` replaces: a symbolic link keeps pointing at its target.
std::string ResolveTarget(const std::string& path) {
  char resolved[PATH_MAX];
  struct stat st {};
  if (::lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode) && ::realpath(path.c_str(), resolved)) return resolved;
  return path;
}

bool WriteFileAtomic(const std::string& path, const std::string& bytes, std::string& error) {
  const std::string target = ResolveTarget(path);
  const size_t slash = target.rfind('/');
  const std::string folder = slash == std::string::npos ? "." : (slash == 0 ? "/" : target.substr(0, slash));
  const std::string base = slash == std::string::npos ? target : target.substr(slash + 1);
  std::string pattern = folder + "/." + base + ".XXXXXX";
  std::vector<char> name(pattern.begin(), pattern.end());
  name.push_back('\0');
  const int fd = ::mkstemp(name.data());
  if (fd < 0) {
    error = "cannot write '" + path + "': " + ErrnoText();
    return false;
  }
  // Keep the mode of the file being replaced; a new file gets the usual mode under the umask.
  struct stat st {};
  mode_t mode;
  if (::stat(target.c_str(), &st) == 0) {
    mode = st.st_mode & 07777;
  } else {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    mode = 0666 & ~mask;
  }
  bool ok = ::fchmod(fd, mode) == 0 && WriteAll(fd, bytes) && ::fsync(fd) == 0;
  const int writeErrno = errno;
  ok = (::close(fd) == 0) && ok;
  if (ok && ::rename(name.data(), target.c_str()) == 0) return true;
  error = "cannot write '" + path + "': " + std::strerror(ok ? errno : writeErrno);
  ::unlink(name.data());
  return false;
}

}  // namespace

bool ReadInput(const std::string& path, size_t limit, std::string& bytes, bool& truncated, std::string& error) {
  const bool isStdin = path == "-";
  const int fd = isStdin ? STDIN_FILENO : ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    error = "cannot read '" + path + "': " + ErrnoText();
    return false;
  }
  struct stat st {};
  if (::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode)) {
    if (!isStdin) ::close(fd);
    error = "cannot read '" + path + "': " + std::strerror(EISDIR);
    return false;
  }
  bytes.clear();
  truncated = false;
  char chunk[65536];
  while (true) {
    const ssize_t n = ::read(fd, chunk, sizeof chunk);
    if (n < 0) {
      if (errno == EINTR) continue;
      error = "cannot read '" + path + "': " + ErrnoText();
      if (!isStdin) ::close(fd);
      return false;
    }
    if (n == 0) break;
    const size_t room = limit - bytes.size();
    if (static_cast<size_t>(n) > room) {
      bytes.append(chunk, room);
      truncated = true;
      break;
    }
    bytes.append(chunk, static_cast<size_t>(n));
  }
  if (!isStdin) ::close(fd);
  return true;
}

bool WriteOutput(const std::string& path, const std::string& bytes, std::string& error) {
  if (path == "-") {
    if (!WriteAll(STDOUT_FILENO, bytes)) {
      error = "cannot write to standard output: " + ErrnoText();
      return false;
    }
    return true;
  }
  return WriteFileAtomic(path, bytes, error);
}

}  // namespace cli
