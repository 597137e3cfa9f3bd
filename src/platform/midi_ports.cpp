/*
 * Opens one MIDI device at a time from a scanned list and carries messages to and from it.
 * SetUsing opens a copy of the chosen list entry, so a later Rescan does not change which device
 * StillThere asks about. Output reaches Send only while a device is in use; input is taken from
 * the waiting messages in limited slices and split into short-message and SysEx signals.
 */
#include "midi_ports.h"

#include <QMetaObject>
#include <algorithm>

#include "midi_message_core.h"

QString TMidiPort::DeviceName(int i) const {
  return i >= 0 && i < NumDevs() ? QString::fromStdString(devices_[static_cast<size_t>(i)].name) : QString();
}

QString TMidiPort::DeviceSystem(int i) const {
  if (i < 0 || i >= NumDevs()) return {};
  return devices_[static_cast<size_t>(i)].system == Jack ? "JACK" : "ALSA";
}

void TMidiPort::SetPort(int port) {
  if (port >= 0 && port < NumDevs()) port_ = port;
}

// Closes the open device, then, when asked, opens the one at Port.
void TMidiPort::SetUsing(bool on) {
  if (using_) CloseDevice();
  using_ = false;
  lost_ = false;
  if (!on) return;
  if (port_ < 0 || port_ >= NumDevs()) {
    lastOpenResult_ = NoSuchDevice;
    return;
  }
  open_ = devices_[static_cast<size_t>(port_)];
  lastOpenResult_ = OpenDevice(open_);
  using_ = lastOpenResult_ == Opened;
}

// More than a query: a vanished device is closed and marked lost here, and later calls return
// false without asking again.
bool TMidiPort::StillThere() {
  if (!using_) return false;
  if (DeviceAlive(open_)) return true;
  CloseDevice();
  using_ = false;
  lost_ = true;
  lastOpenResult_ = DeviceGone;
  return false;
}

void TMidiPort::MarkLost() {
  if (!using_) return;
  using_ = false;
  lost_ = true;
  lastOpenResult_ = DeviceGone;
}

void TMidiPort::Rescan() {
  // Indices shift as devices come and go, so the choice is found again by system and name. Without
  // a match it falls to 0; among equal entries the last wins.
  const Device chosen = port_ < NumDevs() ? devices_[static_cast<size_t>(port_)] : Device{-1, {}};
  devices_ = ReadDevices();
  read_ = true;
  anySystem_ = SystemsRunning();
  port_ = 0;
  for (size_t i = 0; i < devices_.size(); ++i)
    if (devices_[i].system == chosen.system && devices_[i].name == chosen.name) port_ = static_cast<int>(i);
}

std::vector<std::string> TMidiPort::CurrentDeviceNames() {
  std::vector<std::string> names;
  for (Device& d : ReadDevices()) names.push_back(std::move(d.name));
  return names;
}

void TMidiPort::Shutdown() { SetUsing(false); }

void TMidiOut::Put(int status, int data1, int data2) {
  // Comes before the check, so listeners get the message even when no device is in use.
  emit Sent(status, data1, data2);
  if (!Using()) return;
  const int n = midi::ShortMessageLength(status);
  if (n == 0) return;
  const uint8_t bytes[3] = {static_cast<uint8_t>(status), static_cast<uint8_t>(data1 & 0x7F),
                            static_cast<uint8_t>(data2 & 0x7F)};
  Send(bytes, static_cast<size_t>(n));
}

bool TMidiOut::SysEx(const unsigned char* bytes, int length) {
  if (!Using() || !bytes || length <= 0 || length > midi::kMaxSysexMessage) return false;
  if (!StillThere()) return false;
  return Send(bytes, static_cast<size_t>(length));
}

void TMidiIn::Deliver(const uint8_t* bytes, size_t length) {
  if (length == 0) return;
  if (!midi::IsSysexPiece(bytes, length)) {
    emit OnShort(bytes[0], length > 1 ? bytes[1] : 0, length > 2 ? bytes[2] : 0);
    return;
  }
  // A message of 5000 bytes goes out as 2048, 2048 and 904.
  for (size_t at = 0; at < length; at += midi::kSysexPieceSize) {
    const size_t n = std::min(length - at, static_cast<size_t>(midi::kSysexPieceSize));
    emit OnSysEx(QByteArray(reinterpret_cast<const char*>(bytes + at), static_cast<qsizetype>(n)));
  }
}

void TMidiIn::DeliverWaiting() {
  std::vector<uint8_t> message;  // its own per call: a handler may run a nested event loop
  size_t bytes = 0;
  int messages = 0;
  while (messages < kSliceMessages && bytes < kSliceBytes && TakeWaiting(message)) {
    if (!flowing_) {
      flowing_ = true;
      emit InputFlowing(true);
    }
    ++messages;
    bytes += message.size();
    // With no device in use the message has still been taken from the queue, and is dropped.
    if (Using()) Deliver(message.data(), message.size());
  }
  // More may be waiting, so the input still counts as flowing; InputFlowing(false) comes only from
  // a call that runs out of messages below both limits. The flag keeps a nested call from posting
  // a second continuation.
  if (messages >= kSliceMessages || bytes >= kSliceBytes) {
    if (!sliceQueued_) {
      sliceQueued_ = true;
      // Posted, so that the window's own events queued meanwhile come first.
      QMetaObject::invokeMethod(this, [this] {
        // Cleared first, so that this call can post the next slice.
        sliceQueued_ = false;
        DeliverWaiting();
      }, Qt::QueuedConnection);
    }
    return;
  }
  if (flowing_) {
    flowing_ = false;
    emit InputFlowing(false);
  }
}
