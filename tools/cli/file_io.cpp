/*
 * Reads input up to a limit and writes output for the commands, with "-" meaning standard input or
 * output. A failure comes back as false with a message that names the path and the reason.
 * Standard output goes through WriteAll, a named path through files::WriteWholeFile.
 */
#include "file_io.h"

#include "platform/file_writer_core.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace cli {

namespace {

std::string ErrnoText() { return std::strerror(errno); }

// write() may take only part of the bytes, so the loop goes on from `done`: if 65536 of 100000 are
// taken, the next call starts at 65536.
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

}  // namespace

bool ReadInput(const std::string& path, size_t limit, std::string& bytes, bool& truncated, std::string& error) {
  const bool isStdin = path == "-";
  const int fd = isStdin ? STDIN_FILENO : ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    error = "cannot read '" + path + "': " + ErrnoText();
    return false;
  }
  struct stat st {};
  // open() with O_RDONLY succeeds on a directory, so it is turned away here.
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
      // The message is built before close(), which may change errno.
      error = "cannot read '" + path + "': " + ErrnoText();
      if (!isStdin) ::close(fd);
      return false;
    }
    if (n == 0) break;
    // Never underflows, as `bytes` stays within `limit`. With a limit of 10 and 8 bytes held, a
    // read of 5 adds 2 and sets `truncated`.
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
  std::string reason;
  if (files::WriteWholeFile(path, bytes, files::PeerWait::Wait, reason)) return true;
  error = "cannot write '" + path + "': " + reason;
  return false;
}

}  // namespace cli
