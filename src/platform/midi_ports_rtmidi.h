#pragma once
#include <memory>
#include <vector>

#include "midi_input_queue.h"
#include "midi_ports.h"
#include "midi_system_core.h"

#include "jack_watch_core.h"

class QSocketNotifier;
class RtMidiIn;
class RtMidiOut;

// Tells the window's two port components on its thread that the JACK server has stopped; shared
// by both, armed again whenever they start their JACK clients anew.
class JackStopNotice : public QObject {
  Q_OBJECT
 public:
  explicit JackStopNotice(QObject* parent = nullptr);
  void Arm() { watch_.Arm(); }

 signals:
  void Stopped();

 private:
  midi::JackWatch watch_;
  QSocketNotifier* wake_ = nullptr;
};

// The port components over RtMidi. The device list holds the ports of every back end that starts
// on this machine, the ALSA sequencer first and then JACK, the program's own ports left out.
class RtMidiOutPort : public TMidiOut {
  Q_OBJECT
 public:
  explicit RtMidiOutPort(QObject* parent = nullptr, JackStopNotice* notice = nullptr);
  ~RtMidiOutPort() override;

 protected:
  std::vector<Device> ReadDevices() override;
  int OpenDevice(const Device& device) override;
  void CloseDevice() override;
  bool DeviceAlive(const Device& device) override;
  bool SystemsRunning() override;
  bool Send(const uint8_t* bytes, size_t length) override;

 private:
  void JackStopped();

  std::unique_ptr<RtMidiOut> backends_[midi::kBackendCount];
  int open_ = -1;  // back end of the open device
  JackStopNotice* notice_;
};

class RtMidiInPort : public TMidiIn {
  Q_OBJECT
 public:
  explicit RtMidiInPort(QObject* parent = nullptr, JackStopNotice* notice = nullptr);
  ~RtMidiInPort() override;

 protected:
  std::vector<Device> ReadDevices() override;
  int OpenDevice(const Device& device) override;
  void CloseDevice() override;
  bool SystemsRunning() override;

 private:
  void DeliverQueued();
  void JackStopped();

  // The one hand-over from the MIDI system's thread; its wake-up is watched on the owner's
  // thread. Made before the clients, which write into it until they are gone.
  midi::InputQueue queue_;
  QSocketNotifier* wake_ = nullptr;
  std::unique_ptr<RtMidiIn> backends_[midi::kBackendCount];
  int open_ = -1;
  JackStopNotice* notice_;
};
