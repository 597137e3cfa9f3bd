#include "midi_system_core.h"

#include <alsa/asoundlib.h>
#include <jack/jack.h>
#include <rtmidi/RtMidi.h>

#include <mutex>

#include "jack_probe_core.h"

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
std::unique_ptr<Rt> StartClient(int backend, const char* client) {
  if (backend < 0 || backend >= kBackendCount) return nullptr;
  SilenceMidiSystems();
  if (kApis[backend] == RtMidi::LINUX_ALSA ? !AlsaSequencerPresent() : !JackServerRunning()) return nullptr;
  try {
    auto rt = std::make_unique<Rt>(kApis[backend], client);
    rt->setErrorCallback(&KeepQuiet, nullptr);
    return rt;
  } catch (const RtMidiError&) {
    return nullptr;  // this back end is not available here: it adds no ports
  }
}

template <typename Rt>
void Start(const char* client, std::unique_ptr<Rt> (&backends)[kBackendCount], std::vector<MidiDevice>& devices) {
  for (int b = 0; b < kBackendCount; ++b) {
    backends[b] = StartClient<Rt>(b, client);
    if (backends[b]) AppendPorts(*backends[b], b, devices);
  }
}

template <typename Rt>
int Open(Rt& rt, const std::string& name, const char* portName) {
  try {
    const unsigned count = rt.getPortCount();
    for (unsigned p = 0; p < count; ++p) {
      if (rt.getPortName(p) != name) continue;
      rt.openPort(p, portName);
      return rt.isPortOpen() ? 0 : 3;
    }
    return 2;
  } catch (const RtMidiError&) {
    return 4;
  }
}

}  // namespace

std::unique_ptr<RtMidiIn> StartInClient(int backend, const char* client) {
  return StartClient<RtMidiIn>(backend, client);
}
std::unique_ptr<RtMidiOut> StartOutClient(int backend, const char* client) {
  return StartClient<RtMidiOut>(backend, client);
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

void StartBackends(const char* client, std::unique_ptr<RtMidiIn> (&backends)[kBackendCount],
                   std::vector<MidiDevice>& devices) {
  Start(client, backends, devices);
}
void StartBackends(const char* client, std::unique_ptr<RtMidiOut> (&backends)[kBackendCount],
                   std::vector<MidiDevice>& devices) {
  Start(client, backends, devices);
}
int OpenDevice(RtMidiIn& rt, const std::string& name, const char* portName) { return Open(rt, name, portName); }
int OpenDevice(RtMidiOut& rt, const std::string& name, const char* portName) { return Open(rt, name, portName); }

}  // namespace midi
