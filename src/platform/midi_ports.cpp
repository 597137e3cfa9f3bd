#include "midi_ports.h"

#include <alsa/asoundlib.h>
#include <jack/jack.h>
#include <rtmidi/RtMidi.h>

#include <sys/eventfd.h>
#include <unistd.h>

#include <QSocketNotifier>
#include <cstdarg>
#include <cstdint>

#include "jack_probe_core.h"
#include "midi_message_core.h"

namespace {

// Names a patchbay shows for the program's own clients and ports.
const char* const kInClient = "Knobrig64E Editor In";
const char* const kOutClient = "Knobrig64E Editor Out";
const char* const kInPort = "MIDI In";
const char* const kOutPort = "MIDI Out";

const RtMidi::Api kApis[2] = {RtMidi::LINUX_ALSA, RtMidi::UNIX_JACK};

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

// Starts the back ends that are not running yet; `setUp` prepares each new client.
template <typename Rt, typename SetUp>
void StartBackends(const char* client, std::unique_ptr<Rt> (&backends)[2], SetUp setUp) {
  SilenceMidiSystems();
  for (int b = 0; b < 2; ++b) {
    if (backends[b]) continue;
    if (kApis[b] == RtMidi::LINUX_ALSA ? !AlsaSequencerPresent() : !midi::JackServerRunning()) continue;
    try {
      auto rt = std::make_unique<Rt>(kApis[b], client);
      rt->setErrorCallback(&KeepQuiet, nullptr);
      setUp(*rt);
      backends[b] = std::move(rt);
    } catch (const RtMidiError&) {
      // This back end is not available here: it adds no ports.
    }
  }
}

// The program's own ports are no choice: picking one would loop the program back into itself.
bool OwnPort(const std::string& name) {
  for (const char* client : {kInClient, kOutClient}) {
    const std::string prefix = std::string(client) + ':';
    if (name.compare(0, prefix.size(), prefix) == 0) return true;
  }
  return false;
}

// Every port of the running back ends, ALSA first.
template <typename Rt>
std::vector<MidiDevice> ListDevices(std::unique_ptr<Rt> (&backends)[2]) {
  std::vector<MidiDevice> devices;
  for (int b = 0; b < 2; ++b) {
    if (!backends[b]) continue;
    try {
      const unsigned count = backends[b]->getPortCount();
      for (unsigned p = 0; p < count; ++p) {
        std::string name = backends[b]->getPortName(p);
        if (!name.empty() && !OwnPort(name)) devices.push_back({b, std::move(name)});
      }
    } catch (const RtMidiError&) {
      // A back end that cannot list its ports offers none this time.
    }
  }
  return devices;
}

// Port number of `device` in `devices`, or 0 when it is no longer there.
int IndexOf(const std::vector<MidiDevice>& devices, const MidiDevice& device) {
  for (size_t i = 0; i < devices.size(); ++i)
    if (devices[i].backend == device.backend && devices[i].name == device.name) return static_cast<int>(i);
  return 0;
}

// Opens the device by its name, since other clients' ports may have come or gone since the list
// was read. Returns 0 on success or an error code.
template <typename Rt>
int OpenDevice(Rt& rt, const std::string& name, const char* portName) {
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

QString NameOf(const std::vector<MidiDevice>& devices, int i) {
  return i >= 0 && i < static_cast<int>(devices.size()) ? QString::fromStdString(devices[i].name) : QString();
}

}  // namespace

TMidiOut::TMidiOut(QObject* parent) : QObject(parent) { Rescan(); }

void TMidiOut::Rescan() {
  const MidiDevice chosen = port_ < NumDevs() ? devices_[port_] : MidiDevice{-1, {}};
  StartBackends(kOutClient, backends_, [](RtMidiOut&) {});
  devices_ = ListDevices(backends_);
  port_ = IndexOf(devices_, chosen);
}

TMidiOut::~TMidiOut() { SetUsing(false); }

QString TMidiOut::DeviceName(int i) const { return NameOf(devices_, i); }

void TMidiOut::SetPort(int port) {
  if (port >= 0 && port < NumDevs()) port_ = port;
}

void TMidiOut::SetUsing(bool on) {
  if (open_ >= 0) {
    backends_[open_]->closePort();
    open_ = -1;
  }
  using_ = false;
  if (!on) return;
  if (port_ < 0 || port_ >= NumDevs()) {
    lastOpenResult_ = 1;
    return;
  }
  const MidiDevice& d = devices_[port_];
  lastOpenResult_ = OpenDevice(*backends_[d.backend], d.name, kOutPort);
  if (lastOpenResult_ == 0) {
    open_ = d.backend;
    using_ = true;
  }
}

void TMidiOut::Put(int status, int data1, int data2) {
  emit Sent(status, data1, data2);
  if (open_ < 0) return;
  const int n = midi::ShortMessageLength(status);
  if (n == 0) return;
  const unsigned char bytes[3] = {static_cast<unsigned char>(status), static_cast<unsigned char>(data1 & 0x7F),
                                  static_cast<unsigned char>(data2 & 0x7F)};
  backends_[open_]->sendMessage(bytes, static_cast<size_t>(n));
}

bool TMidiOut::SysEx(const unsigned char* bytes, int length) {
  if (open_ < 0 || !bytes || length <= 0 || length > midi::kMaxSysexMessage) return false;
  backends_[open_]->sendMessage(bytes, static_cast<size_t>(length));
  return true;
}

TMidiIn::TMidiIn(QObject* parent) : QObject(parent) {
  wakeFd_ = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
  wake_ = new QSocketNotifier(wakeFd_, QSocketNotifier::Read, this);
  connect(wake_, &QSocketNotifier::activated, this, [this] {
    uint64_t count;
    if (read(wakeFd_, &count, sizeof count) < 0) {
      // Nothing to read: a wake-up already taken; the queue is looked at all the same.
    }
    Deliver();
  });
  Rescan();
}

void TMidiIn::Rescan() {
  const MidiDevice chosen = port_ < NumDevs() ? devices_[port_] : MidiDevice{-1, {}};
  StartBackends(kInClient, backends_, [this](RtMidiIn& rt) {
    rt.setCallback(&TMidiIn::Arrived, this);
    rt.ignoreTypes(false, true, true);  // SysEx in; timing clock and active sensing out
  });
  devices_ = ListDevices(backends_);
  port_ = IndexOf(devices_, chosen);
}

TMidiIn::~TMidiIn() {
  SetUsing(false);
  // Closing the clients stops their threads before the queue and the wake-up go away.
  for (auto& rt : backends_) rt.reset();
  delete wake_;
  if (wakeFd_ >= 0) close(wakeFd_);
}

QString TMidiIn::DeviceName(int i) const { return NameOf(devices_, i); }

void TMidiIn::SetPort(int port) {
  if (port >= 0 && port < NumDevs()) port_ = port;
}

void TMidiIn::SetUsing(bool on) {
  if (open_ >= 0) {
    backends_[open_]->closePort();
    open_ = -1;
  }
  using_ = false;
  if (!on) return;
  if (port_ < 0 || port_ >= NumDevs()) {
    lastOpenResult_ = 1;
    return;
  }
  const MidiDevice& d = devices_[port_];
  lastOpenResult_ = OpenDevice(*backends_[d.backend], d.name, kInPort);
  if (lastOpenResult_ == 0) {
    open_ = d.backend;
    using_ = true;
  }
}

// Runs on the MIDI system's thread (JACK's real-time thread on JACK): copy, queue, wake, return.
void TMidiIn::Arrived(double, std::vector<unsigned char>* message, void* self) {
  if (!message || message->empty()) return;
  auto* in = static_cast<TMidiIn*>(self);
  bool wake;
  {
    std::lock_guard<std::mutex> lock(in->mutex_);
    wake = in->queue_.empty();
    in->queue_.push_back(*message);
  }
  if (wake) {
    const uint64_t one = 1;
    if (write(in->wakeFd_, &one, sizeof one) < 0) {
      // The counter cannot overflow here: a wake-up is pending already.
    }
  }
}

void TMidiIn::Deliver() {
  std::vector<std::vector<unsigned char>> batch;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    batch.swap(queue_);
  }
  for (const auto& m : batch) {
    if (midi::IsSysexPiece(m.data(), m.size())) {
      for (size_t at = 0; at < m.size(); at += midi::kSysexPieceSize) {
        const size_t n = std::min(m.size() - at, static_cast<size_t>(midi::kSysexPieceSize));
        emit OnSysEx(QByteArray(reinterpret_cast<const char*>(m.data() + at), static_cast<qsizetype>(n)));
      }
    } else {
      emit OnShort(m[0], m.size() > 1 ? m[1] : 0, m.size() > 2 ? m[2] : 0);
    }
  }
}
