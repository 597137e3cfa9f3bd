#include "midi_ports.h"

#include <rtmidi/RtMidi.h>

#include <sys/eventfd.h>
#include <unistd.h>

#include <QSocketNotifier>
#include <cstdarg>
#include <cstdint>

#include "midi_system_core.h"
#include "midi_message_core.h"

namespace {

// Names a patchbay shows for the program's own clients and ports.
const char* const kInClient = "Knobrig64E Editor In";
const char* const kOutClient = "Knobrig64E Editor Out";
const char* const kInPort = "MIDI In";
const char* const kOutPort = "MIDI Out";

// Starts the back ends that are not running yet; `setUp` prepares each new client.
template <typename Rt, typename Start, typename SetUp>
void StartBackends(const char* client, std::unique_ptr<Rt> (&backends)[2], Start start, SetUp setUp) {
  for (int b = 0; b < midi::kBackendCount; ++b) {
    if (backends[b]) continue;
    backends[b] = start(b, client);
    if (backends[b]) setUp(*backends[b]);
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
  for (int b = 0; b < midi::kBackendCount; ++b) {
    if (backends[b]) midi::AppendPorts(*backends[b], b, devices);
  }
  std::erase_if(devices, [](const MidiDevice& d) { return OwnPort(d.name); });
  return devices;
}

// Port number of `device` in `devices`, or 0 when it is no longer there.
int IndexOf(const std::vector<MidiDevice>& devices, const MidiDevice& device) {
  for (size_t i = 0; i < devices.size(); ++i)
    if (devices[i].backend == device.backend && devices[i].name == device.name) return static_cast<int>(i);
  return 0;
}

QString NameOf(const std::vector<MidiDevice>& devices, int i) {
  return i >= 0 && i < static_cast<int>(devices.size()) ? QString::fromStdString(devices[i].name) : QString();
}

// Closes the open device, then, when asked, opens the one at `port`; the two components share it.
template <typename Rt>
void SwitchDevice(std::unique_ptr<Rt> (&backends)[2], const std::vector<MidiDevice>& devices, int port, bool on,
                  const char* portName, int& open, bool& isUsing, int& lastOpenResult) {
  if (open >= 0) {
    backends[open]->closePort();
    open = -1;
  }
  isUsing = false;
  if (!on) return;
  if (port < 0 || port >= static_cast<int>(devices.size())) {
    lastOpenResult = 1;
    return;
  }
  const MidiDevice& d = devices[port];
  lastOpenResult = midi::OpenDevice(*backends[d.backend], d.name, portName);
  if (lastOpenResult == 0) {
    open = d.backend;
    isUsing = true;
  }
}

}  // namespace

TMidiOut::TMidiOut(QObject* parent) : QObject(parent) { Rescan(); }

void TMidiOut::Rescan() {
  const MidiDevice chosen = port_ < NumDevs() ? devices_[port_] : MidiDevice{-1, {}};
  StartBackends(kOutClient, backends_, &midi::StartOutClient, [](RtMidiOut&) {});
  devices_ = ListDevices(backends_);
  port_ = IndexOf(devices_, chosen);
}

TMidiOut::~TMidiOut() { SetUsing(false); }

QString TMidiOut::DeviceName(int i) const { return NameOf(devices_, i); }

void TMidiOut::SetPort(int port) {
  if (port >= 0 && port < NumDevs()) port_ = port;
}

void TMidiOut::SetUsing(bool on) {
  SwitchDevice(backends_, devices_, port_, on, kOutPort, open_, using_, lastOpenResult_);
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
  StartBackends(kInClient, backends_, &midi::StartInClient, [this](RtMidiIn& rt) {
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
  SwitchDevice(backends_, devices_, port_, on, kInPort, open_, using_, lastOpenResult_);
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
