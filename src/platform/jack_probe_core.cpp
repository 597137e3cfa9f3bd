#include "jack_probe_core.h"

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

namespace midi {

bool JackServerRunning() {
  const char* name = std::getenv("JACK_DEFAULT_SERVER");
  if (!name || !*name) name = "default";
  sockaddr_un addr{};
  addr.sun_family = AF_UNIX;
  // Where JACK 2 listens for its clients.
  const int n = std::snprintf(addr.sun_path, sizeof addr.sun_path, "/dev/shm/jack_%s_%d_0", name,
                              static_cast<int>(getuid()));
  if (n <= 0 || static_cast<size_t>(n) >= sizeof addr.sun_path) return false;
  const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return false;
  const bool up = connect(fd, reinterpret_cast<const sockaddr*>(&addr), sizeof addr) == 0;
  close(fd);
  return up;
}

}  // namespace midi
