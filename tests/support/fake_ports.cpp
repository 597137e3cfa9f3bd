/*
 * Stands in for real MIDI hardware by answering the port classes' virtual calls from lists that
 * the test edits in a FakeMidiSystem. Both ports hold a reference to that system, so it must
 * outlive them, and a changed list counts from the next call that reads it. Sent messages end up
 * in the output's `wire`, while input enters through Receive or the `waiting_` queue and goes on
 * through the base class.
 */
#include "fake_ports.h"

namespace {

std::vector<TMidiPort::Device> Listed(const QStringList& names, const QStringList& jack) {
  std::vector<TMidiPort::Device> devices;
  for (const QString& n : names)
    devices.push_back({jack.contains(n) ? TMidiPort::Jack : TMidiPort::Alsa, n.toStdString()});
  return devices;
}

// The list is checked before the refusals, so a name that is in `refusing` but not in `listed`
// gives DeviceGone, not NotOpened.
int Opening(const FakeMidiSystem& system, const QStringList& listed, const std::string& name) {
  const QString n = QString::fromStdString(name);
  if (!listed.contains(n)) return TMidiPort::DeviceGone;
  return system.refusing.contains(n) ? TMidiPort::NotOpened : TMidiPort::Opened;
}

}  // namespace

MidiPortFactory::Ports FakeMidiSystem::Make(QObject* owner) {
  in = new FakeMidiIn(*this, owner);
  out = new FakeMidiOut(*this, owner);
  return {in, out};
}

void FakeMidiSystem::StopJack() {
  if (in) in->JackStopped();
  if (out) out->JackStopped();
}

void FakeMidiSystem::ReturnJack() {
  for (TMidiPort* port : {static_cast<TMidiPort*>(in), static_cast<TMidiPort*>(out)})
    if (port) emit port->MidiSystemReturned("JACK");
}

FakeMidiOut::FakeMidiOut(FakeMidiSystem& system, QObject* owner) : TMidiOut(owner), system_(system) { Rescan(); }
// Shutdown() runs here because virtual calls made from a base destructor no longer reach this
// class's overrides. The pointer is cleared only if it is still this port: after a second Make it
// belongs to the newer one.
FakeMidiOut::~FakeMidiOut() {
  Shutdown();
  if (system_.out == this) system_.out = nullptr;
}

std::vector<TMidiPort::Device> FakeMidiOut::ReadDevices() { return Listed(system_.outputs, system_.jack); }

int FakeMidiOut::OpenDevice(const Device& device) {
  const int result = Opening(system_, system_.outputs, device.name);
  if (result == Opened) open_ = QString::fromStdString(device.name);
  return result;
}

void FakeMidiOut::CloseDevice() { open_.clear(); }

bool FakeMidiOut::DeviceAlive(const Device& device) {
  return system_.outputs.contains(QString::fromStdString(device.name));
}

bool FakeMidiOut::Send(const uint8_t* bytes, size_t length) {
  // Counts the messages in `wire`, not the attempts: with 2, the sends at sizes 0 and 1 pass, and
  // the third and later ones fail as the size stays 2.
  if (system_.sendsBeforeFailing >= 0 && static_cast<int>(wire.size()) >= system_.sendsBeforeFailing) {
    ++failed;
    return false;
  }
  wire.emplace_back(bytes, bytes + length);
  return true;
}

FakeMidiIn::FakeMidiIn(FakeMidiSystem& system, QObject* owner) : TMidiIn(owner), system_(system) { Rescan(); }
FakeMidiIn::~FakeMidiIn() {
  Shutdown();
  if (system_.in == this) system_.in = nullptr;
}

std::vector<TMidiPort::Device> FakeMidiIn::ReadDevices() { return Listed(system_.inputs, system_.jack); }

int FakeMidiIn::OpenDevice(const Device& device) {
  const int result = Opening(system_, system_.inputs, device.name);
  if (result == Opened) open_ = QString::fromStdString(device.name);
  return result;
}

void FakeMidiIn::CloseDevice() { open_.clear(); }

void FakeMidiIn::Receive(const QByteArray& message) {
  if (open_.isEmpty()) return;
  Deliver(reinterpret_cast<const uint8_t*>(message.constData()), static_cast<size_t>(message.size()));
}

void FakeMidiIn::ReceiveBackToBack(const std::vector<QByteArray>& messages) {
  if (open_.isEmpty()) return;
  waiting_.insert(waiting_.end(), messages.begin(), messages.end());
  DeliverWaiting();
}

bool FakeMidiIn::TakeWaiting(std::vector<uint8_t>& message) {
  if (waiting_.empty()) return false;
  message.assign(waiting_.front().begin(), waiting_.front().end());
  waiting_.pop_front();
  return true;
}

void FakeMidiIn::Receive(std::initializer_list<int> message) {
  QByteArray bytes;
  // A value such as 0xF0 may turn negative as a char, but keeps its bits and is read back as 240
  // through the uint8_t cast.
  for (int b : message) bytes.append(static_cast<char>(b));
  Receive(bytes);
}

void FakeMidiOut::JackStopped() {
  // An open ALSA device stays open, yet the signal below is sent in either case.
  if (system_.jack.contains(open_)) {
    open_.clear();
    MarkLost();
  }
  emit MidiSystemStopped("JACK");
}

void FakeMidiIn::JackStopped() {
  if (system_.jack.contains(open_)) {
    open_.clear();
    MarkLost();
  }
  emit MidiSystemStopped("JACK");
}
