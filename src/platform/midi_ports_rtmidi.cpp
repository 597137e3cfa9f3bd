#include "midi_ports_rtmidi.h"

#include <rtmidi/RtMidi.h>

#include <QSocketNotifier>
#include <algorithm>
#include <cstdint>

#include "own_ports_core.h"
#include "port_names_core.h"

namespace {

// Names a patchbay shows for the program's own clients and ports.
const char* const kInClient = ports::kEditorInClient;
const char* const kOutClient = ports::kEditorOutClient;
const char* const kInPort = "MIDI In";
const char* const kOutPort = "MIDI Out";

// Starts the back ends that are not running yet; `setUp` prepares each new client.
template <typename Rt, typename Start>
void StartBackends(const char* client, std::unique_ptr<Rt> (&backends)[midi::kBackendCount], Start start) {
  for (int b = 0; b < midi::kBackendCount; ++b)
    if (!backends[b]) backends[b] = start(b, client);
}

// The program's own ports are no choice: picking one would loop the program back into itself.
bool OwnPort(const std::string& name) { return ports::IsOwnPort(name); }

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
  Ports Make(QObject* owner) override {
    auto* notice = new JackStopNotice(owner);
    return {new RtMidiInPort(owner, notice), new RtMidiOutPort(owner, notice)};
  }
};

template <typename Rt>
bool AnyBackend(const std::unique_ptr<Rt> (&backends)[midi::kBackendCount]) {
  for (const auto& b : backends)
    if (b) return true;
  return false;
}

// A client that lived on a stopped server is dead: it goes, the open device with it, and the next
// Rescan starts a new one.
template <typename Rt>
bool DropJack(std::unique_ptr<Rt> (&backends)[midi::kBackendCount], int& open) {
  const bool wasOpen = open == midi::kJackBackend;
  if (wasOpen) open = -1;
  backends[midi::kJackBackend].reset();
  return wasOpen;
}

}  // namespace

JackStopNotice::JackStopNotice(QObject* parent) : QObject(parent), watch_("Knobrig64E Editor Watch") {
  wake_ = new QSocketNotifier(watch_.WakeFd(), QSocketNotifier::Read, this);
  connect(wake_, &QSocketNotifier::activated, this, [this] {
    if (watch_.TakeStopped()) emit Stopped();
  });
}

void PrestartSystemMidiPorts() { midi::StartClientsEarly(kInClient, kOutClient); }

MidiPortFactory& SystemMidiPorts() {
  static RtMidiFactory factory;
  return factory;
}

RtMidiOutPort::RtMidiOutPort(QObject* parent, JackStopNotice* notice) : TMidiOut(parent), notice_(notice) {
  if (notice_) connect(notice_, &JackStopNotice::Stopped, this, &RtMidiOutPort::JackStopped);
  Rescan();
}

bool RtMidiOutPort::SystemsRunning() { return AnyBackend(backends_); }

void RtMidiOutPort::JackStopped() {
  if (DropJack(backends_, open_)) MarkLost();
  emit MidiSystemStopped("JACK");
}

RtMidiOutPort::~RtMidiOutPort() { Shutdown(); }

std::vector<TMidiPort::Device> RtMidiOutPort::ReadDevices() {
  StartBackends(kOutClient, backends_, [](int b, const char* client) { return midi::StartOutClient(b, client); });
  if (backends_[midi::kJackBackend] && notice_) notice_->Arm();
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

RtMidiInPort::RtMidiInPort(QObject* parent, JackStopNotice* notice) : TMidiIn(parent), notice_(notice) {
  if (notice_) connect(notice_, &JackStopNotice::Stopped, this, &RtMidiInPort::JackStopped);
  wake_ = new QSocketNotifier(queue_.WakeFd(), QSocketNotifier::Read, this);
  connect(wake_, &QSocketNotifier::activated, this, &RtMidiInPort::DeliverQueued);
  Rescan();
}

std::vector<TMidiPort::Device> RtMidiInPort::ReadDevices() {
  StartBackends(kInClient, backends_, [this](int b, const char* client) {
    return midi::StartInputClient(b, client, queue_);
  });
  if (backends_[midi::kJackBackend] && notice_) notice_->Arm();
  return ListDevices<RtMidiIn, Device>(backends_);
}

RtMidiInPort::~RtMidiInPort() {
  Shutdown();
  // Closing the clients stops their threads before the queue and the wake-up go away.
  for (auto& rt : backends_) rt.reset();
  delete wake_;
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

bool RtMidiInPort::SystemsRunning() { return AnyBackend(backends_); }

void RtMidiInPort::JackStopped() {
  if (DropJack(backends_, open_)) MarkLost();
  emit MidiSystemStopped("JACK");
}

// On the owner's thread: everything that has arrived, in order, and a word about what was lost.
void RtMidiInPort::DeliverQueued() {
  queue_.TakeWake();
  std::vector<uint8_t> message;  // its own per call: a handler may run a nested event loop
  while (queue_.Pop(message)) Deliver(message.data(), message.size());
  if (const uint64_t lost = queue_.TakeDropped()) emit OnLost(static_cast<int>(std::min<uint64_t>(lost, INT32_MAX)));
}
