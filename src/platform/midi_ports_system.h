#pragma once
#include <memory>

#include "jack_link.h"
#include "midi_input_queue.h"
#include "midi_ports.h"

class QSocketNotifier;
class RtMidi;
class RtMidiIn;
class RtMidiOut;

// Which device a port component has open, on which system, and on JACK the connection it made:
// what the input and the output have alike. Only a connection we made is taken away at the close.
class OpenSystemDevice {
 public:
  OpenSystemDevice(JackLink& jack, midi::JackClient::Side side, const char* ownPortName)
      : jack_(jack), side_(side), ownPortName_(ownPortName) {}

  // A TMidiPort open result; `alsa` is the component's ALSA client (or null).
  int Open(const TMidiPort::Device& device, RtMidi* alsa);
  void Close(RtMidi* alsa);
  int System() const { return open_; }  // -1 when nothing is open
  // The JACK server has gone: true when a JACK device was open, which is closed now.
  bool DropJack();

 private:
  JackLink& jack_;
  const midi::JackClient::Side side_;
  const char* const ownPortName_;
  int open_ = -1;
  std::string peer_;   // the JACK port we are connected to
  bool made_ = false;  // and whether we made that connection
};

// The port components of the machine's MIDI systems: the ALSA sequencer over RtMidi, and JACK
// through the program's own JACK client, whose two ports the components share. The device list
// holds the ALSA ports first and then JACK's, the program's own ports left out. A JACK device is
// opened by connecting our port to it, and closed by taking away that connection only when we
// made it.
class SystemMidiOut : public TMidiOut {
  Q_OBJECT
 public:
  SystemMidiOut(QObject* parent, std::shared_ptr<JackLink> jack);
  ~SystemMidiOut() override;

  std::chrono::microseconds HandOverDelay() const override;

 protected:
  std::vector<Device> ReadDevices() override;
  int OpenDevice(const Device& device) override;
  void CloseDevice() override;
  bool DeviceAlive(const Device& device) override;
  bool SystemsRunning() override;
  bool Send(const uint8_t* bytes, size_t length) override;

 private:
  void JackStopped();

  std::unique_ptr<RtMidiOut> alsa_;
  std::shared_ptr<JackLink> jack_;
  OpenSystemDevice open_;
};

class SystemMidiIn : public TMidiIn {
  Q_OBJECT
 public:
  SystemMidiIn(QObject* parent, std::shared_ptr<JackLink> jack);
  ~SystemMidiIn() override;

 protected:
  std::vector<Device> ReadDevices() override;
  int OpenDevice(const Device& device) override;
  void CloseDevice() override;
  bool SystemsRunning() override;
  bool TakeWaiting(std::vector<uint8_t>& message) override;

 private:
  void Take(midi::InputQueue& queue);
  void JackStopped();

  // The hand-over from ALSA's thread; its wake-up is watched on the owner's thread. Made before
  // the client, which writes into it until it is gone.
  midi::InputQueue queue_;
  QSocketNotifier* wake_ = nullptr;
  std::unique_ptr<RtMidiIn> alsa_;
  std::shared_ptr<JackLink> jack_;
  OpenSystemDevice open_;
};
