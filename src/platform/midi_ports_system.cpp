#include "midi_ports_system.h"

#include <rtmidi/RtMidi.h>

#include <QSocketNotifier>
#include <algorithm>
#include <cstdint>

#include "midi_system_core.h"
#include "own_ports_core.h"
#include "port_names_core.h"

namespace {

using Side = midi::JackClient::Side;

const char* const kInPort = "MIDI In";
const char* const kOutPort = "MIDI Out";

// The program's own ports are no choice: picking one would loop the program back into itself.
template <typename Device>
void AppendForeign(int system, std::vector<midi::MidiDevice> found, std::vector<Device>& devices) {
  for (midi::MidiDevice& d : found)
    if (!ports::IsOwnPort(d.name)) devices.push_back({system, std::move(d.name)});
}

template <typename Device>
void AppendJack(JackLink& jack, Side side, std::vector<Device>& devices) {
  std::vector<midi::MidiDevice> found;
  for (std::string& name : jack.Client().Ports(side)) found.push_back({midi::kJackBackend, std::move(name)});
  AppendForeign(midi::kJackBackend, std::move(found), devices);
}

template <typename Rt>
void AppendAlsa(Rt* alsa, std::vector<TMidiPort::Device>& devices) {
  if (!alsa) return;
  std::vector<midi::MidiDevice> found;
  midi::AppendPorts(*alsa, midi::kAlsaBackend, found);
  AppendForeign(midi::kAlsaBackend, std::move(found), devices);
}

// Connects our port to a JACK device; `peer` and `made` remember what to take away at the close.
int ConnectJack(JackLink& jack, Side side, const std::string& name, std::string& peer, bool& made) {
  const int result = jack.Client().Connect(side, name, made);
  if (result == TMidiPort::Opened) peer = name;
  return result;
}

// Connections made outside the program stay.
void DisconnectJack(JackLink& jack, Side side, std::string& peer, bool& made) {
  if (made) jack.Client().Disconnect(side, peer);
  peer.clear();
  made = false;
}

class SystemFactory : public MidiPortFactory {
 public:
  Ports Make(QObject* owner) override {
    auto jack = std::make_shared<JackLink>();
    return {new SystemMidiIn(owner, jack), new SystemMidiOut(owner, jack)};
  }
};

}  // namespace

void PrestartSystemMidiPorts() {
  StartJackClientEarly();
  midi::StartClientsEarly(ports::kEditorInClient, ports::kEditorOutClient);
}

MidiPortFactory& SystemMidiPorts() {
  static SystemFactory factory;
  return factory;
}

// The device list is read when the window fills its port lists: making the components waits for
// no MIDI system.
SystemMidiOut::SystemMidiOut(QObject* parent, std::shared_ptr<JackLink> jack)
    : TMidiOut(parent), jack_(std::move(jack)) {
  connect(jack_.get(), &JackLink::Stopped, this, &SystemMidiOut::JackStopped);
  connect(jack_.get(), &JackLink::Returned, this, [this] { emit MidiSystemReturned("JACK"); });
}

SystemMidiOut::~SystemMidiOut() { Shutdown(); }

bool SystemMidiOut::SystemsRunning() { return alsa_ || jack_->Client().Reached(); }

void SystemMidiOut::JackStopped() {
  if (open_ == midi::kJackBackend) {
    open_ = -1;
    jackPeer_.clear();
    jackMade_ = false;
    MarkLost();
  }
  emit MidiSystemStopped("JACK");
}

std::vector<TMidiPort::Device> SystemMidiOut::ReadDevices() {
  if (!alsa_) alsa_ = midi::StartOutClient(midi::kAlsaBackend, ports::kEditorOutClient);
  std::vector<Device> devices;
  AppendAlsa(alsa_.get(), devices);
  AppendJack(*jack_, midi::JackClient::kOutput, devices);
  return devices;
}

int SystemMidiOut::OpenDevice(const Device& device) {
  int result = NoSuchDevice;
  if (device.system == midi::kJackBackend)
    result = ConnectJack(*jack_, midi::JackClient::kOutput, device.name, jackPeer_, jackMade_);
  else if (alsa_)
    result = midi::OpenDevice(*alsa_, device.name, kOutPort);
  if (result == Opened) open_ = device.system;
  return result;
}

void SystemMidiOut::CloseDevice() {
  if (open_ == midi::kJackBackend) DisconnectJack(*jack_, midi::JackClient::kOutput, jackPeer_, jackMade_);
  if (open_ == midi::kAlsaBackend && alsa_) alsa_->closePort();
  open_ = -1;
}

bool SystemMidiOut::DeviceAlive(const Device& device) {
  if (open_ == midi::kJackBackend) return jack_->Client().HasPort(device.name);
  return open_ == midi::kAlsaBackend && midi::PortListed(*alsa_, open_, device.name);
}

bool SystemMidiOut::Send(const uint8_t* bytes, size_t length) {
  if (open_ == midi::kJackBackend) return jack_->Client().Send(bytes, length);
  if (open_ != midi::kAlsaBackend) return false;
  alsa_->sendMessage(bytes, length);
  return true;
}

SystemMidiIn::SystemMidiIn(QObject* parent, std::shared_ptr<JackLink> jack) : TMidiIn(parent), jack_(std::move(jack)) {
  connect(jack_.get(), &JackLink::Stopped, this, &SystemMidiIn::JackStopped);
  connect(jack_.get(), &JackLink::Returned, this, [this] { emit MidiSystemReturned("JACK"); });
  // What reaches our JACK port arrives while the input is open, also through connections made
  // outside the program; a closed input hears nothing.
  connect(jack_.get(), &JackLink::InputWaiting, this, [this] { Take(jack_->Input()); });
  wake_ = new QSocketNotifier(queue_.WakeFd(), QSocketNotifier::Read, this);
  connect(wake_, &QSocketNotifier::activated, this, [this] { Take(queue_); });
}

SystemMidiIn::~SystemMidiIn() {
  Shutdown();
  // Closing the client stops its thread before the queue and the wake-up go away.
  alsa_.reset();
  delete wake_;
}

std::vector<TMidiPort::Device> SystemMidiIn::ReadDevices() {
  if (!alsa_) alsa_ = midi::StartInputClient(midi::kAlsaBackend, ports::kEditorInClient, queue_);
  std::vector<Device> devices;
  AppendAlsa(alsa_.get(), devices);
  AppendJack(*jack_, midi::JackClient::kInput, devices);
  return devices;
}

int SystemMidiIn::OpenDevice(const Device& device) {
  int result = NoSuchDevice;
  if (device.system == midi::kJackBackend)
    result = ConnectJack(*jack_, midi::JackClient::kInput, device.name, jackPeer_, jackMade_);
  else if (alsa_)
    result = midi::OpenDevice(*alsa_, device.name, kInPort);
  if (result == Opened) open_ = device.system;
  return result;
}

void SystemMidiIn::CloseDevice() {
  if (open_ == midi::kJackBackend) DisconnectJack(*jack_, midi::JackClient::kInput, jackPeer_, jackMade_);
  if (open_ == midi::kAlsaBackend && alsa_) alsa_->closePort();
  open_ = -1;
}

bool SystemMidiIn::SystemsRunning() { return alsa_ || jack_->Client().Reached(); }

void SystemMidiIn::JackStopped() {
  if (open_ == midi::kJackBackend) {
    open_ = -1;
    jackPeer_.clear();
    jackMade_ = false;
    MarkLost();
  }
  emit MidiSystemStopped("JACK");
}

// On the owner's thread: everything that has arrived, in order, and a word about what was lost.
void SystemMidiIn::Take(midi::InputQueue& queue) {
  queue.TakeWake();
  std::vector<uint8_t> message;  // its own per call: a handler may run a nested event loop
  while (queue.Pop(message))
    if (Using()) Deliver(message.data(), message.size());
  if (const uint64_t lost = queue.TakeDropped()) emit OnLost(static_cast<int>(std::min<uint64_t>(lost, INT32_MAX)));
  if (&queue == &jack_->Input())
    if (const uint64_t tooLong = jack_->Client().TakeTooLong())
      emit OnTooLong(static_cast<int>(std::min<uint64_t>(tooLong, INT32_MAX)));
}
