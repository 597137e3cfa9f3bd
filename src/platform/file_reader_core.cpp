#include "file_reader_core.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace files {

ReadStart ReadFileStart(const std::string& path, uint8_t* data, size_t capacity, size_t& count) {
  count = 0;
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return ReadStart::Unreadable;
  if (!S_ISREG(st.st_mode)) return ReadStart::NotRegular;
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) return ReadStart::Unreadable;
  // Checked again on what was opened: the name may have been given to a pipe in between.
  const bool regular = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
  while (regular && count < capacity) {
    const ssize_t n = ::read(fd, data + count, capacity - count);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    count += static_cast<size_t>(n);
  }
  ::close(fd);
  return regular ? ReadStart::Read : ReadStart::NotRegular;
}

}  // namespace files
