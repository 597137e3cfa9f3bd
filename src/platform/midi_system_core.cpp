#include "midi_system_core.h"

#include <alsa/asoundlib.h>
#include <jack/jack.h>
#include <rtmidi/RtMidi.h>

#include <mutex>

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

bool JackServerRunning() {
  jack_status_t status;
  jack_client_t* probe = jack_client_open("Knobrig64E probe", JackNoStartServer, &status);
  if (!probe) return false;
  jack_client_close(probe);
  return true;
}

// Errors after construction are reported through the open result, not on stderr.
void KeepQuiet(RtMidiError::Type, const std::string&, void*) {}

template <typename Rt>
void Start(const char* client, std::unique_ptr<Rt> (&backends)[kBackendCount], std::vector<MidiDevice>& devices) {
  SilenceMidiSystems();
  for (int b = 0; b < kBackendCount; ++b) {
    if (kApis[b] == RtMidi::LINUX_ALSA ? !AlsaSequencerPresent() : !JackServerRunning()) continue;
    try {
      auto rt = std::make_unique<Rt>(kApis[b], client);
      rt->setErrorCallback(&KeepQuiet, nullptr);
      const unsigned count = rt->getPortCount();
      for (unsigned p = 0; p < count; ++p) {
        std::string name = rt->getPortName(p);
        if (!name.empty()) devices.push_back({b, std::move(name)});
      }
      backends[b] = std::move(rt);
    } catch (const RtMidiError&) {
      // This back end is not available here: it adds no ports.
    }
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
