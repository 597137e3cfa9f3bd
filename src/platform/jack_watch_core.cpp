#include "jack_watch_core.h"

#include <jack/jack.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <cstdint>

#include "jack_probe_core.h"

namespace midi {

JackWatch::JackWatch(const char* clientName)
    : clientName_(clientName), wakeFd_(eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC)) {}

JackWatch::~JackWatch() {
  Settle();
  if (client_) jack_client_close(client_);
  if (wakeFd_ >= 0) close(wakeFd_);
}

void JackWatch::Settle() {
  if (arming_.joinable()) arming_.join();
}

void JackWatch::Arm() {
  if (arming_.joinable() && !armingDone_.load(std::memory_order_acquire)) return;  // on its way
  Settle();
  if (client_) return;
  // Opened on the caller's thread: libjack's client opening and closing is not safe while another
  // thread of ours opens or closes a client (a client closed beside an opening one crashed it).
  armingDone_.store(false);
  Open();
}

void JackWatch::Open() {
  if (JackServerRunning()) {  // never starts a server, prints nothing
    jack_client_t* client = jack_client_open(clientName_, JackNoStartServer, nullptr);
    if (client) {
      jack_on_shutdown(client, &JackWatch::ServerGone, this);
      if (jack_activate(client) != 0) {
        jack_client_close(client);
        client = nullptr;
      }
    }
    client_ = client;
  }
  armingDone_.store(true, std::memory_order_release);
}

// On JACK's thread, which may call nothing of JACK's here.
void JackWatch::ServerGone(void* self) {
  auto* watch = static_cast<JackWatch*>(self);
  watch->stopped_.store(true);
  const uint64_t one = 1;
  if (write(watch->wakeFd_, &one, sizeof one) < 0) {
    // A wake-up is pending already.
  }
}

bool JackWatch::TakeStopped() {
  uint64_t count;
  if (read(wakeFd_, &count, sizeof count) < 0) {
    // Nothing to take: the flag tells all the same.
  }
  if (!stopped_.exchange(false)) return false;
  Settle();
  // The client is dead; closing it frees what the library still holds.
  if (client_) jack_client_close(client_);
  client_ = nullptr;
  return true;
}

}  // namespace midi
