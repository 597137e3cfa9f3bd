#include "jack_probe_core.h"

#include <jack/jack.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <mutex>

#include "jack_client_core.h"

namespace midi {

namespace {

// JACK 2's own server listens on a socket of a known name: asking it costs nothing.
bool Jack2SocketAnswers() {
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

void NoJackMessage(const char*) {}

}  // namespace

bool JackServerRunning() {
  if (Jack2SocketAnswers()) return true;
  // Another JACK (PipeWire's) has no such socket: ask the library, which never starts a server
  // with this option. The handlers keep a refused open off stderr.
  jack_set_error_function(&NoJackMessage);
  jack_set_info_function(&NoJackMessage);
  std::lock_guard<std::mutex> lock(JackLifeLock());
  jack_status_t status{};
  jack_client_t* client = jack_client_open("Knobrig64E probe", JackNoStartServer, &status);
  if (!client) return false;
  jack_client_close(client);
  return true;
}

}  // namespace midi
