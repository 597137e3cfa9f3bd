#pragma once
#include <atomic>
#include <thread>

typedef struct _jack_client jack_client_t;

namespace midi {

// Notices that the JACK server has stopped. RtMidi's clients are never told: this client of our
// own, without ports, is. Its shutdown callback runs on JACK's thread and only makes WakeFd
// readable; the owner's thread then takes the news and may arm the watch again once a server
// runs.
class JackWatch {
 public:
  explicit JackWatch(const char* clientName);
  ~JackWatch();
  JackWatch(const JackWatch&) = delete;
  JackWatch& operator=(const JackWatch&) = delete;

  // Opens the watching client when it is not open, on a thread of its own: opening a JACK client
  // takes tens of milliseconds, which the window's start does not wait for.
  void Arm();
  int WakeFd() const { return wakeFd_; }
  // On the owner's thread, when WakeFd is readable: true when the server stopped since the last
  // call. The watch is disarmed then.
  bool TakeStopped();

 private:
  static void ServerGone(void* self);
  void Open();  // on the arming thread
  void Settle();  // waits for the arming thread, if one ran


  const char* clientName_;
  jack_client_t* client_ = nullptr;
  std::atomic<bool> stopped_{false};
  std::thread arming_;
  std::atomic<bool> armingDone_{false};
  int wakeFd_ = -1;
};

}  // namespace midi
