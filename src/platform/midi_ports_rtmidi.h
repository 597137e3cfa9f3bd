#pragma once
#include <memory>
#include <mutex>
#include <vector>

#include "midi_ports.h"
#include "midi_system_core.h"

class QSocketNotifier;
class RtMidiIn;
class RtMidiOut;

// The port components over RtMidi. The device list holds the ports of every back end that starts
// on this machine, the ALSA sequencer first and then JACK, the program's own ports left out.
class RtMidiOutPort : public TMidiOut {
  Q_OBJECT
 public:
  explicit RtMidiOutPort(QObject* parent = nullptr);
  ~RtMidiOutPort() override;

 protected:
  std::vector<Device> ReadDevices() override;
  int OpenDevice(const Device& device) override;
  void CloseDevice() override;
  bool DeviceAlive(const Device& device) override;
  bool Send(const uint8_t* bytes, size_t length) override;

 private:
  std::unique_ptr<RtMidiOut> backends_[midi::kBackendCount];
  int open_ = -1;  // back end of the open device
};

class RtMidiInPort : public TMidiIn {
  Q_OBJECT
 public:
  explicit RtMidiInPort(QObject* parent = nullptr);
  ~RtMidiInPort() override;

 protected:
  std::vector<Device> ReadDevices() override;
  int OpenDevice(const Device& device) override;
  void CloseDevice() override;

 private:
  static void Arrived(double stamp, std::vector<unsigned char>* message, void* self);
  void DeliverQueued();

  std::unique_ptr<RtMidiIn> backends_[midi::kBackendCount];
  int open_ = -1;

  // The one hand-over from the MIDI system's thread: messages queue here, and the owner's thread
  // is woken through an eventfd once per batch. Nothing allocated by Qt crosses the threads, and
  // the MIDI thread never waits on the window.
  std::mutex mutex_;
  std::vector<std::vector<unsigned char>> queue_;
  int wakeFd_ = -1;
  QSocketNotifier* wake_ = nullptr;
};
