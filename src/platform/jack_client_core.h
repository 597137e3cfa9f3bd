#pragma once
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "midi_input_queue.h"
#include "midi_output_ring_core.h"
#include "midi_sysex_assembly_core.h"

typedef struct _jack_client jack_client_t;
typedef struct _jack_port jack_port_t;

namespace midi {

// Held around every jack_client_open, jack_activate and jack_client_close of the process: libjack
// crashes when one of its clients closes on one thread while another opens on another.
std::mutex& JackLifeLock();

// Locks the next piece of the server's graph whose lock was put off while the window started (see
// memory_lock_put_off_core.h); false when nothing is left. Never waits for a client that opens.
bool LockPutOffGraph();

// The program's one client of the JACK server, with an input and an output port of its own that
// exist as long as the client does, so that a patchbay can connect them at any time. Choosing a
// device connects our port to it; only connections we made are taken away again.
//
// Opening (the client, the list of other ports, its own ports, then the activation) runs on a worker
// thread: Start begins it and returns at once; WaitListed waits until the list is read, WaitReady
// until the worker is done. Everything else runs on the owner's thread, after WaitReady.
// Incoming messages go into the input queue whole, from JACK's real-time thread.
class JackClient {
 public:
  enum Side { kInput, kOutput };
  // The ports the client has: both for the window; one for a tool that shows a client per direction.
  enum class Sides { Both, InputOnly, OutputOnly };

  JackClient(std::string name, InputQueue& input, Sides sides = Sides::Both);
  ~JackClient();
  JackClient(const JackClient&) = delete;
  JackClient& operator=(const JackClient&) = delete;

  // Closes a client that is there (one a stopped server left behind, too) and opens a new one
  // without starting a server, a few times over while a running server turns it away; nothing
  // happens while a start is on its way.
  void Start();
  // Whether the worker has finished (without waiting for it).
  bool StartDone() const { return startDone_.load(std::memory_order_acquire); }
  void WaitListed();
  void WaitReady();

  // The client runs: opened, activated and not shut down by its server.
  bool Running() const;
  // A server took the client at the last start and has not stopped since (it may still be
  // activating); waits for the start's list.
  bool Reached();
  // JACK's shutdown came: the server has stopped. Our client is dead then; the next Start
  // replaces it. WakeFd turns readable at a shutdown and when a start has finished.
  bool Stopped() const { return stopped_.load(std::memory_order_acquire); }
  int WakeFd() const { return wakeFd_; }
  void TakeWake();

  // Other clients' MIDI ports: those our input can read from (sources) or our output can write
  // to (sinks), in the server's order. The first call gives the list the first start read; a
  // later one waits for a start on its way and starts the client again when it does not run.
  std::vector<std::string> Ports(Side side);
  bool HasPort(const std::string& name) const;
  // Our port's full name ("Knobrig64E Editor:MIDI In").
  std::string OwnPortName(Side side) const;

  // Connects our port of `side` with `other`; `made` tells whether the connection is new (and
  // so ours to take away). 0 when they are connected, else an error code.
  int Connect(Side side, const std::string& other, bool& made);
  void Disconnect(Side side, const std::string& other);

  // One whole message for the output port, sent in the next cycle as one event.
  bool Send(const uint8_t* bytes, size_t length);
  // The length of the server's cycle, the longest a message handed to Send waits; 0 before the
  // first cycle.
  std::chrono::microseconds Period() const;
  // Messages that could not go out since the last call: larger than a cycle's buffer holds.
  uint64_t TakeUnsent() { return unsent_.exchange(0, std::memory_order_relaxed); }
  // SysEx input dropped for its length since the last call.
  uint64_t TakeTooLong() { return assembler_.TakeTooLong(); }

 private:
  void Open();       // on the worker
  bool MakePorts();  // on the worker, after Open
  void Close();  // on the worker, or once the worker has gone
  void Wake();
  std::vector<std::string> ReadPorts(Side side) const;
  static int Process(uint32_t frames, void* self);
  static void ServerGone(void* self);

  const std::string name_;
  InputQueue& input_;
  bool has_[2];  // which of the two ports the client makes
  SysexAssembler assembler_;
  OutputRing output_;
  jack_client_t* client_ = nullptr;
  jack_port_t* ports_[2] = {nullptr, nullptr};
  bool active_ = false;
  std::atomic<bool> stopped_{false};
  std::atomic<uint64_t> unsent_{0};
  std::atomic<uint32_t> frames_{0};      // of the last cycle
  std::atomic<uint32_t> sampleRate_{0};  // read when the client opens
  int wakeFd_ = -1;

  std::thread worker_;
  std::atomic<bool> startDone_{true};
  std::mutex listedMutex_;
  std::condition_variable listedChanged_;
  bool listed_ = true;
  bool startedOnce_ = false;
  bool fresh_[2] = {false, false};  // the first start's lists below, not taken yet
  std::vector<std::string> listedPorts_[2];
};

}  // namespace midi
