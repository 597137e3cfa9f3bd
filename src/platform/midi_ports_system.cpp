#include "midi_ports_system.h"

#include <rtmidi/RtMidi.h>

#include <QEvent>
#include <QSocketNotifier>
#include <QTimer>
#include <QWidget>
#include <algorithm>
#include <cstdint>

#include "memory_lock_put_off_core.h"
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

class SystemFactory : public MidiPortFactory {
 public:
  Ports Make(QObject* owner) override {
    auto jack = std::make_shared<JackLink>();
    return {new SystemMidiIn(owner, jack), new SystemMidiOut(owner, jack)};
  }
};

// Locks, after the window's first paint, a piece of the put-off memory per event-loop turn. A
// window that starts minimized may not paint for long: then the steps begin after a while anyway.
class PutOffLocker : public QObject {
 public:
  explicit PutOffLocker(QWidget& window) : QObject(&window), window_(window) {
    window.installEventFilter(this);
    steps_.setInterval(1);
    connect(&steps_, &QTimer::timeout, this, [this] {
      if (!midi::LockPutOffGraph()) deleteLater();
    });
    QTimer::singleShot(kLongestWaitMs, this, &PutOffLocker::Begin);
  }

  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Paint) Begin();
    return false;
  }

 private:
  static constexpr int kLongestWaitMs = 3000;

  void Begin() {
    if (steps_.isActive()) return;
    window_.removeEventFilter(this);
    steps_.start();
  }

  QWidget& window_;
  QTimer steps_;
};

}  // namespace

void PrestartSystemMidiPorts() {
  memlock::PutOffUntilShown();
  StartJackClientEarly();
  midi::StartClientsEarly(ports::kEditorInClient, ports::kEditorOutClient);
}

void FinishSystemMidiStartAfterPaint(QWidget& window) { new PutOffLocker(window); }

MidiPortFactory& SystemMidiPorts() {
  static SystemFactory factory;
  return factory;
}

int OpenSystemDevice::Open(const TMidiPort::Device& device, RtMidi* alsa) {
  int result = TMidiPort::NoSuchDevice;
  if (device.system == midi::kJackBackend) {
    result = jack_.Client().Connect(side_, device.name, made_);
    if (result == TMidiPort::Opened) peer_ = device.name;
  } else if (alsa) {
    result = midi::OpenDevice(*alsa, device.name, ownPortName_);
  }
  if (result == TMidiPort::Opened) open_ = device.system;
  return result;
}

void OpenSystemDevice::Close(RtMidi* alsa) {
  // Connections made outside the program stay.
  if (open_ == midi::kJackBackend && made_) jack_.Client().Disconnect(side_, peer_);
  if (open_ == midi::kAlsaBackend && alsa) alsa->closePort();
  open_ = -1;
  peer_.clear();
  made_ = false;
}

bool OpenSystemDevice::DropJack() {
  if (open_ != midi::kJackBackend) return false;
  open_ = -1;
  peer_.clear();
  made_ = false;
  return true;
}

// The device list is read when the window fills its port lists: making the components waits for
// no MIDI system.
SystemMidiOut::SystemMidiOut(QObject* parent, std::shared_ptr<JackLink> jack)
    : TMidiOut(parent), jack_(std::move(jack)), open_(*jack_, midi::JackClient::kOutput, kOutPort) {
  connect(jack_.get(), &JackLink::Stopped, this, &SystemMidiOut::JackStopped);
  connect(jack_.get(), &JackLink::Returned, this, [this] { emit MidiSystemReturned("JACK"); });
}

SystemMidiOut::~SystemMidiOut() { Shutdown(); }

bool SystemMidiOut::SystemsRunning() { return alsa_ || jack_->Client().Reached(); }

void SystemMidiOut::JackStopped() {
  if (open_.DropJack()) MarkLost();
  emit MidiSystemStopped("JACK");
}

std::vector<TMidiPort::Device> SystemMidiOut::ReadDevices() {
  if (!alsa_) alsa_ = midi::StartOutClient(midi::kAlsaBackend, ports::kEditorOutClient);
  std::vector<Device> devices;
  AppendAlsa(alsa_.get(), devices);
  AppendJack(*jack_, midi::JackClient::kOutput, devices);
  return devices;
}

int SystemMidiOut::OpenDevice(const Device& device) { return open_.Open(device, alsa_.get()); }

void SystemMidiOut::CloseDevice() { open_.Close(alsa_.get()); }

bool SystemMidiOut::DeviceAlive(const Device& device) {
  if (open_.System() == midi::kJackBackend) return jack_->Client().HasPort(device.name);
  return open_.System() == midi::kAlsaBackend && midi::PortListed(*alsa_, midi::kAlsaBackend, device.name);
}

std::chrono::microseconds SystemMidiOut::HandOverDelay() const {
  return open_.System() == midi::kJackBackend ? jack_->Client().Period() : std::chrono::microseconds(0);
}

bool SystemMidiOut::Send(const uint8_t* bytes, size_t length) {
  if (open_.System() == midi::kJackBackend) return jack_->Client().Send(bytes, length);
  if (open_.System() != midi::kAlsaBackend) return false;
  alsa_->sendMessage(bytes, length);
  return true;
}

SystemMidiIn::SystemMidiIn(QObject* parent, std::shared_ptr<JackLink> jack)
    : TMidiIn(parent), jack_(std::move(jack)), open_(*jack_, midi::JackClient::kInput, kInPort) {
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

int SystemMidiIn::OpenDevice(const Device& device) { return open_.Open(device, alsa_.get()); }

void SystemMidiIn::CloseDevice() { open_.Close(alsa_.get()); }

bool SystemMidiIn::SystemsRunning() { return alsa_ || jack_->Client().Reached(); }

// Only one of the two systems has a device open at a time.
bool SystemMidiIn::TakeWaiting(std::vector<uint8_t>& message) {
  return jack_->Input().Pop(message) || queue_.Pop(message);
}

void SystemMidiIn::JackStopped() {
  if (open_.DropJack()) MarkLost();
  emit MidiSystemStopped("JACK");
}

// On the owner's thread: what has arrived, in order, and a word about what was lost. What the
// slice leaves stays in the queues; a queue that is full meanwhile drops and counts.
void SystemMidiIn::Take(midi::InputQueue& queue) {
  queue.TakeWake();
  DeliverWaiting();
  if (const uint64_t lost = queue.TakeDropped()) emit OnLost(static_cast<int>(std::min<uint64_t>(lost, INT32_MAX)));
  if (&queue == &jack_->Input())
    if (const uint64_t tooLong = jack_->Client().TakeTooLong())
      emit OnTooLong(static_cast<int>(std::min<uint64_t>(tooLong, INT32_MAX)));
}
