#include "midi_ports_rtmidi.h"

#include <rtmidi/RtMidi.h>

#include <sys/eventfd.h>
#include <unistd.h>

#include <QSocketNotifier>
#include <cstdint>

namespace {

// Names a patchbay shows for the program's own clients and ports.
const char* const kInClient = "Knobrig64E Editor In";
const char* const kOutClient = "Knobrig64E Editor Out";
const char* const kInPort = "MIDI In";
const char* const kOutPort = "MIDI Out";

// Starts the back ends that are not running yet; `setUp` prepares each new client.
template <typename Rt, typename Start, typename SetUp>
void StartBackends(const char* client, std::unique_ptr<Rt> (&backends)[midi::kBackendCount], Start start,
                   SetUp setUp) {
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
template <typename Rt, typename Device>
std::vector<Device> ListDevices(std::unique_ptr<Rt> (&backends)[midi::kBackendCount]) {
  std::vector<midi::MidiDevice> found;
  for (int b = 0; b < midi::kBackendCount; ++b) {
    if (backends[b]) midi::AppendPorts(*backends[b], b, found);
  }
  std::vector<Device> devices;
  for (midi::MidiDevice& d : found)
    if (!OwnPort(d.name)) devices.push_back({d.backend, std::move(d.name)});
  return devices;
}

class RtMidiFactory : public MidiPortFactory {
 public:
  Ports Make(QObject* owner) override { return {new RtMidiInPort(owner), new RtMidiOutPort(owner)}; }
};

}  // namespace

MidiPortFactory& SystemMidiPorts() {
  static RtMidiFactory factory;
  return factory;
}

RtMidiOutPort::RtMidiOutPort(QObject* parent) : TMidiOut(parent) { Rescan(); }

RtMidiOutPort::~RtMidiOutPort() { Shutdown(); }

std::vector<TMidiPort::Device> RtMidiOutPort::ReadDevices() {
  StartBackends(kOutClient, backends_, &midi::StartOutClient, [](RtMidiOut&) {});
  return ListDevices<RtMidiOut, Device>(backends_);
}

int RtMidiOutPort::OpenDevice(const Device& device) {
  const int result = midi::OpenDevice(*backends_[device.system], device.name, kOutPort);
  if (result == Opened) open_ = device.system;
  return result;
}

void RtMidiOutPort::CloseDevice() {
  if (open_ >= 0) backends_[open_]->closePort();
  open_ = -1;
}

bool RtMidiOutPort::DeviceAlive(const Device& device) {
  return open_ >= 0 && midi::PortListed(*backends_[open_], open_, device.name);
}

bool RtMidiOutPort::Send(const uint8_t* bytes, size_t length) {
  if (open_ < 0) return false;
  backends_[open_]->sendMessage(bytes, length);
  return true;
}

RtMidiInPort::RtMidiInPort(QObject* parent) : TMidiIn(parent) {
  wakeFd_ = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
  wake_ = new QSocketNotifier(wakeFd_, QSocketNotifier::Read, this);
  connect(wake_, &QSocketNotifier::activated, this, [this] {
    uint64_t count;
    if (read(wakeFd_, &count, sizeof count) < 0) {
      // Nothing to read: a wake-up already taken; the queue is looked at all the same.
    }
    DeliverQueued();
  });
  Rescan();
}

std::vector<TMidiPort::Device> RtMidiInPort::ReadDevices() {
  StartBackends(kInClient, backends_, &midi::StartInClient, [this](RtMidiIn& rt) {
    rt.setCallback(&RtMidiInPort::Arrived, this);
    rt.ignoreTypes(false, true, true);  // SysEx in; timing clock and active sensing out
  });
  return ListDevices<RtMidiIn, Device>(backends_);
}

RtMidiInPort::~RtMidiInPort() {
  Shutdown();
  // Closing the clients stops their threads before the queue and the wake-up go away.
  for (auto& rt : backends_) rt.reset();
  delete wake_;
  if (wakeFd_ >= 0) close(wakeFd_);
}

int RtMidiInPort::OpenDevice(const Device& device) {
  const int result = midi::OpenDevice(*backends_[device.system], device.name, kInPort);
  if (result == Opened) open_ = device.system;
  return result;
}

void RtMidiInPort::CloseDevice() {
  if (open_ >= 0) backends_[open_]->closePort();
  open_ = -1;
}

// Runs on the MIDI system's thread (JACK's real-time thread on JACK): copy, queue, wake, return.
void RtMidiInPort::Arrived(double, std::vector<unsigned char>* message, void* self) {
  if (!message || message->empty()) return;
  auto* in = static_cast<RtMidiInPort*>(self);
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

void RtMidiInPort::DeliverQueued() {
  std::vector<std::vector<unsigned char>> batch;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    batch.swap(queue_);
  }
  for (const auto& m : batch) Deliver(m.data(), m.size());
}
