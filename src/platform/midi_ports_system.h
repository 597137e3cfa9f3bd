#pragma once
#include <memory>

#include "jack_link.h"
#include "midi_input_queue.h"
#include "midi_ports.h"

class QSocketNotifier;
class RtMidiIn;
class RtMidiOut;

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
  int open_ = -1;       // system of the open device
  std::string jackPeer_;  // the JACK port we are connected to
  bool jackMade_ = false;  // and whether we made that connection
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

 private:
  void Take(midi::InputQueue& queue);
  void JackStopped();

  // The hand-over from ALSA's thread; its wake-up is watched on the owner's thread. Made before
  // the client, which writes into it until it is gone.
  midi::InputQueue queue_;
  QSocketNotifier* wake_ = nullptr;
  std::unique_ptr<RtMidiIn> alsa_;
  std::shared_ptr<JackLink> jack_;
  int open_ = -1;
  std::string jackPeer_;
  bool jackMade_ = false;
};
