#pragma once
#include <QByteArray>
#include <QStringList>
#include <cstdint>
#include <deque>
#include <vector>

#include "platform/midi_ports.h"

class FakeMidiIn;
class FakeMidiOut;

// A MIDI system for window tests: its ports list the devices a test names, open at once (or
// refuse to), record what leaves them and take input from the test, all on the test's thread.
class FakeMidiSystem : public MidiPortFactory {
 public:
  FakeMidiSystem(QStringList inputs = {}, QStringList outputs = {})
      : inputs(std::move(inputs)), outputs(std::move(outputs)) {}

  QStringList inputs;      // devices the input port lists, read at start and by every rescan
  QStringList outputs;     // an open output whose device leaves this list is reported gone at its next message
  QStringList refusing;    // devices that are listed but do not open
  QStringList jack;        // devices that belong to JACK (the others to ALSA)
  bool noSystem = false;   // as on a machine with neither the ALSA sequencer nor a JACK server
  int sendsBeforeFailing = -1;  // messages the output carries before every further one fails; -1: all

  FakeMidiIn* in = nullptr;  // the ports made last
  FakeMidiOut* out = nullptr;

  Ports Make(QObject* owner) override;

  // The JACK server stops: open JACK devices are lost, and both ports hear of it (the test takes
  // the devices off the lists). ReturnJack: both hear that a server runs again.
  void StopJack();
  void ReturnJack();
};

class FakeMidiOut : public TMidiOut {
  Q_OBJECT
 public:
  FakeMidiOut(FakeMidiSystem& system, QObject* owner);
  ~FakeMidiOut() override;

  QString OpenName() const { return open_; }  // the open device; empty while closed
  std::vector<std::vector<uint8_t>> wire;       // every message that left, in order
  int failed = 0;                               // messages that did not

 protected:
  std::vector<Device> ReadDevices() override;
  int OpenDevice(const Device& device) override;
  void CloseDevice() override;
  bool DeviceAlive(const Device& device) override;
  bool SystemsRunning() override { return !system_.noSystem; }
  bool Send(const uint8_t* bytes, size_t length) override;

 public:
  void JackStopped();

 private:
  FakeMidiSystem& system_;
  QString open_;
};

class FakeMidiIn : public TMidiIn {
  Q_OBJECT
 public:
  FakeMidiIn(FakeMidiSystem& system, QObject* owner);
  ~FakeMidiIn() override;

  QString OpenName() const { return open_; }
  // One message from the open device, delivered as the real port delivers it; nothing arrives
  // while no device is open.
  void Receive(const QByteArray& message);
  void Receive(std::initializer_list<int> message);
  // Messages that arrive back to back: handed over as the real port hands over what waits, a
  // slice now and the rest from later turns of the event loop.
  void ReceiveBackToBack(const std::vector<QByteArray>& messages);
  // A message lost before it reached the window.
  void Lose(int count) { emit OnLost(count); }
  // SysEx messages dropped for their length before they reached the window.
  void DropTooLong(int count) { emit OnTooLong(count); }
  void JackStopped();

 protected:
  std::vector<Device> ReadDevices() override;
  int OpenDevice(const Device& device) override;
  void CloseDevice() override;
  bool SystemsRunning() override { return !system_.noSystem; }
  bool TakeWaiting(std::vector<uint8_t>& message) override;

 private:
  FakeMidiSystem& system_;
  QString open_;
  std::deque<QByteArray> waiting_;
};
