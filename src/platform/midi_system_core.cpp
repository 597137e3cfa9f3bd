#include "midi_system_core.h"

#include <alsa/asoundlib.h>
#include <jack/jack.h>
#include <rtmidi/RtMidi.h>

#include <mutex>
#include <thread>

#include "jack_probe_core.h"
#include "midi_input_queue.h"

namespace midi {

namespace {

const RtMidi::Api kApis[kBackendCount] = {RtMidi::LINUX_ALSA, RtMidi::UNIX_JACK};

void NoAlsaMessage(const char*, int, const char*, int, const char*, ...) {}
void NoJackMessage(const char*) {}

// A back end that cannot start must not print anything: ALSA and JACK both report to stderr on
// their own. Set once, before any client exists, since both handlers are process-wide.
void SilenceMidiSystems() {
  static std::once_flag once;
  std::call_once(once, [] {
    snd_lib_error_set_handler(&NoAlsaMessage);
    jack_set_error_function(&NoJackMessage);
    jack_set_info_function(&NoJackMessage);
  });
}

// RtMidi prints to stderr before it gives up on a back end: ask the back end itself first.
bool AlsaSequencerPresent() {
  snd_seq_t* probe = nullptr;
  if (snd_seq_open(&probe, "default", SND_SEQ_OPEN_DUPLEX, SND_SEQ_NONBLOCK) < 0) return false;
  snd_seq_close(probe);
  return true;
}

// Errors after construction are reported through the open result, not on stderr.
void KeepQuiet(RtMidiError::Type, const std::string&, void*) {}

template <typename Rt>
std::unique_ptr<Rt> StartClient(int backend, const char* client, std::string* error) {
  auto fail = [error](const std::string& why) -> std::unique_ptr<Rt> {
    if (error) *error = why;
    return nullptr;  // this back end is not available here: it adds no ports
  };
  if (backend < 0 || backend >= kBackendCount) return fail("no such MIDI system");
  SilenceMidiSystems();
  if (kApis[backend] == RtMidi::LINUX_ALSA ? !AlsaSequencerPresent() : !JackServerRunning())
    return fail(kApis[backend] == RtMidi::LINUX_ALSA ? "the ALSA sequencer is not there" : "no JACK server runs");
  try {
    auto rt = std::make_unique<Rt>(kApis[backend], client);
    rt->setErrorCallback(&KeepQuiet, nullptr);
    return rt;
  } catch (const RtMidiError& e) {
    return fail(e.getMessage());
  }
}

template <typename Rt>
int IndexOf(Rt& rt, const std::string& name) {
  const unsigned count = rt.getPortCount();
  for (unsigned p = 0; p < count; ++p)
    if (rt.getPortName(p) == name) return static_cast<int>(p);
  return -1;
}

// RtMidi opens a port by its number and looks that number up once more after registering our own
// port: a port of another program that comes or goes in between shifts the numbers, and the
// connection lands on its neighbour. The number still naming the port after the opening shows that
// it did not move; a list that moved is read again.
template <typename Rt>
int Open(Rt& rt, const std::string& name, const char* portName) {
  try {
    for (int attempt = 0; attempt < 5; ++attempt) {
      const int p = IndexOf(rt, name);
      if (p < 0) return 2;
      rt.openPort(static_cast<unsigned>(p), portName);
      if (!rt.isPortOpen()) return 3;
      if (rt.getPortName(static_cast<unsigned>(p)) == name) return 0;
      rt.closePort();
    }
    return 3;
  } catch (const RtMidiError&) {
    return 4;
  }
}

}  // namespace

namespace {

// Clients started ahead on a worker thread while the program builds its windows. The first
// start of a client of the same kind, name and back end takes it (or its failure); later starts,
// a rescan for instance, start afresh.
struct EarlyClients {
  template <typename Rt>
  struct Slot {
    std::unique_ptr<Rt> rt;
    std::string error;
    bool waiting = false;  // started ahead and not taken yet
  };
  std::mutex mutex;
  std::thread worker;
  std::string inName, outName;
  // Only ALSA's clients start ahead: the editor's JACK client is a client of its own.
  Slot<RtMidiIn> in;
  Slot<RtMidiOut> out;

  ~EarlyClients() { Join(); }
  void Join() {
    std::lock_guard<std::mutex> lock(mutex);
    if (worker.joinable()) worker.join();
  }
};

EarlyClients& Early() {
  static EarlyClients early;
  return early;
}

template <typename Rt>
bool TakeEarly(EarlyClients::Slot<Rt>& slot, const std::string& name, int backend, const char* client,
               std::unique_ptr<Rt>& rt, std::string* error) {
  EarlyClients& early = Early();
  early.Join();
  if (backend != kAlsaBackend || name != client || !slot.waiting) return false;
  slot.waiting = false;
  rt = std::move(slot.rt);
  if (!rt && error) *error = slot.error;
  return true;
}

}  // namespace

void StartClientsEarly(const char* inClient, const char* outClient) {
  EarlyClients& early = Early();
  std::lock_guard<std::mutex> lock(early.mutex);
  if (early.worker.joinable()) return;
  early.inName = inClient;
  early.outName = outClient;
  early.worker = std::thread([&early] {
    early.in.rt = StartClient<RtMidiIn>(kAlsaBackend, early.inName.c_str(), &early.in.error);
    early.in.waiting = true;
    early.out.rt = StartClient<RtMidiOut>(kAlsaBackend, early.outName.c_str(), &early.out.error);
    early.out.waiting = true;
  });
}

std::unique_ptr<RtMidiIn> StartInClient(int backend, const char* client, std::string* error) {
  std::unique_ptr<RtMidiIn> rt;
  if (TakeEarly(Early().in, Early().inName, backend, client, rt, error)) return rt;
  return StartClient<RtMidiIn>(backend, client, error);
}
std::unique_ptr<RtMidiOut> StartOutClient(int backend, const char* client, std::string* error) {
  std::unique_ptr<RtMidiOut> rt;
  if (TakeEarly(Early().out, Early().outName, backend, client, rt, error)) return rt;
  return StartClient<RtMidiOut>(backend, client, error);
}

std::unique_ptr<RtMidiIn> StartInputClient(int backend, const char* client, InputQueue& queue, std::string* error) {
  std::unique_ptr<RtMidiIn> rt = StartInClient(backend, client, error);
  if (!rt) return nullptr;
  rt->setCallback(&InputQueue::Arrived, &queue);
  rt->ignoreTypes(false, true, true);
  return rt;
}

void AppendPorts(RtMidi& rt, int backend, std::vector<MidiDevice>& devices) {
  try {
    const unsigned count = rt.getPortCount();
    for (unsigned p = 0; p < count; ++p) {
      std::string name = rt.getPortName(p);
      if (!name.empty()) devices.push_back({backend, std::move(name)});
    }
  } catch (const RtMidiError&) {
    // A back end that cannot list its ports offers none this time.
  }
}

bool PortListed(RtMidi& rt, int backend, const std::string& name) {
  // A client of a JACK server that has gone must not be asked anything.
  if (backend < 0 || backend >= kBackendCount || (kApis[backend] == RtMidi::UNIX_JACK && !JackServerRunning()))
    return false;
  try {
    const unsigned count = rt.getPortCount();
    for (unsigned p = 0; p < count; ++p)
      if (rt.getPortName(p) == name) return true;
  } catch (const RtMidiError&) {
  }
  return false;
}

void StartBackends(const char* client, std::unique_ptr<RtMidiIn> (&backends)[kBackendCount], InputQueue& queue,
                   std::vector<MidiDevice>& devices) {
  for (int b = 0; b < kBackendCount; ++b) {
    backends[b] = StartInputClient(b, client, queue);
    if (backends[b]) AppendPorts(*backends[b], b, devices);
  }
}
void StartBackends(const char* client, std::unique_ptr<RtMidiOut> (&backends)[kBackendCount],
                   std::vector<MidiDevice>& devices) {
  for (int b = 0; b < kBackendCount; ++b) {
    backends[b] = StartOutClient(b, client);
    if (backends[b]) AppendPorts(*backends[b], b, devices);
  }
}
int OpenDevice(RtMidi& rt, const std::string& name, const char* portName) { return Open(rt, name, portName); }

int OpenOwnPort(RtMidi& rt, const char* portName, std::string* error) {
  // RtMidi reports a failed own port only through the error callback.
  struct Seen {
    bool failed = false;
    std::string text;
  } seen;
  rt.setErrorCallback(
      [](RtMidiError::Type type, const std::string& text, void* p) {
        if (type == RtMidiError::WARNING || type == RtMidiError::DEBUG_WARNING) return;
        static_cast<Seen*>(p)->failed = true;
        static_cast<Seen*>(p)->text = text;
      },
      &seen);
  try {
    rt.openVirtualPort(portName);
  } catch (const RtMidiError& e) {
    seen = {true, e.getMessage()};
  }
  rt.setErrorCallback(&KeepQuiet, nullptr);
  if (seen.failed && error) *error = seen.text;
  return seen.failed ? 3 : 0;
}

}  // namespace midi
