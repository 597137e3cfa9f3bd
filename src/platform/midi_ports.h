#pragma once
#include <chrono>
#include <QByteArray>
#include <QObject>
#include <QString>
#include <cstdint>
#include <string>
#include <vector>

class QWidget;

// MIDI port components of the main window, whatever MIDI system is behind them. The device list
// is read by Rescan (the window's first one fills its port lists); Port indexes it, Using opens
// or closes the device given by Port, LastOpenResult is 0 when the last open succeeded (or none was tried).
// The rules live here once; a MIDI system only lists, opens, closes and carries bytes.
class TMidiPort : public QObject {
  Q_OBJECT
 public:
  // Results of an open; anything but Opened shows the port as not ready.
  enum OpenResult { Opened = 0, NoSuchDevice = 1, DeviceGone = 2, NotOpened = 3, SystemError = 4 };

  // The MIDI systems a device can belong to.
  enum System { Alsa = 0, Jack = 1 };

  // One device of the MIDI system: `system` tells apart devices of the same name on two systems.
  struct Device {
    int system = Alsa;
    std::string name;
  };

  using QObject::QObject;

  int NumDevs() const { return static_cast<int>(devices_.size()); }
  QString DeviceName(int i) const;
  // "ALSA" or "JACK": the system device i belongs to; empty for no device.
  QString DeviceSystem(int i) const;
  int Port() const { return port_; }
  void SetPort(int port);  // a number outside the device list is ignored
  bool Using() const { return using_; }
  void SetUsing(bool on);
  int LastOpenResult() const { return lastOpenResult_; }
  // True once a message found the open device gone from the MIDI system: the port is closed
  // then and its last open result is DeviceGone, until the next SetUsing.
  bool Lost() const { return lost_; }
  QString LostDeviceName() const { return QString::fromStdString(open_.name); }
  // Reads the device list again; Port follows the chosen device to its new place, or becomes 0
  // when it is gone. An open device stays open. A MIDI system that has stopped is started again
  // here, once it runs.
  void Rescan();
  // The names of the devices the MIDI system has now, the list kept as it is (Port still
  // indexes the list read last).
  std::vector<std::string> CurrentDeviceNames();
  // Whether the device list has been read yet.
  bool DevicesRead() const { return read_; }
  // Whether any MIDI system (the ALSA sequencer, a JACK server) ran at the last Rescan.
  bool AnySystem() const { return anySystem_; }
  // True while the open device is still there; once it is not, the port is closed as lost.
  bool StillThere();

 signals:
  // A whole MIDI system ("JACK") has stopped: its devices are gone, and an open one of them is
  // closed as lost. Emitted on the owner's thread.
  void MidiSystemStopped(const QString& system);
  // That MIDI system runs again and the component can reach it: a Rescan finds its devices.
  void MidiSystemReturned(const QString& system);

 protected:
  // What the MIDI system behind the component does. ReadDevices may start systems that have come
  // up since the last call; OpenDevice returns an OpenResult.
  virtual std::vector<Device> ReadDevices() = 0;
  virtual int OpenDevice(const Device& device) = 0;
  virtual void CloseDevice() = 0;
  // Whether a MIDI system runs behind the component, asked after ReadDevices.
  virtual bool SystemsRunning() { return true; }
  // Whether the MIDI system still has the open device (asked before each SysEx message).
  virtual bool DeviceAlive(const Device& device) {
    (void)device;
    return true;
  }
  // The implementation's constructor may call Rescan; its destructor calls Shutdown (closes the
  // device).
  void Shutdown();
  // The open device went with its MIDI system, which the implementation has let go already.
  void MarkLost();

 private:
  std::vector<Device> devices_;
  int port_ = 0;
  bool using_ = false;
  int lastOpenResult_ = Opened;
  Device open_;  // the device opened last
  bool lost_ = false;
  bool anySystem_ = true;
  bool read_ = false;
};

class TMidiOut : public TMidiPort {
  Q_OBJECT
 public:
  using TMidiPort::TMidiPort;

  void Put(int status, int data1, int data2);  // one short message
  // One complete F0..F7 message; false when nothing was sent (port closed, empty or too long).
  bool SysEx(const unsigned char* bytes, int length);
  // The longest a message handed over may wait before it leaves the port: a MIDI system that
  // sends once per cycle holds it up to one cycle.
  virtual std::chrono::microseconds HandOverDelay() const { return std::chrono::microseconds(0); }

 signals:
  // Every short message handed to Put, whether or not a device is open: for monitors and tests.
  void Sent(int status, int data1, int data2);

 protected:
  // Carries one whole message to the open device; false when it did not go out.
  virtual bool Send(const uint8_t* bytes, size_t length) = 0;
};

class TMidiIn : public TMidiPort {
  Q_OBJECT
 public:
  using TMidiPort::TMidiPort;

 signals:
  // Emitted on the thread that owns the component, one at a time, in arrival order. SysEx comes
  // as raw bytes (F0 and F7 included) in pieces of at most 2048 bytes.
  void OnShort(int status, int first, int second);
  void OnSysEx(const QByteArray& bytes);
  // Input was lost because the window fell behind: `count` messages since the last report.
  void OnLost(int count);
  // SysEx messages longer than the program collects were dropped whole: `count` since the last
  // report.
  void OnTooLong(int count);
  // Input comes back to back: true with the first message handed over after the input was idle,
  // false once nothing waits any more.
  void InputFlowing(bool flowing);

 protected:
  // Hands one arrived message to the owner, as a short message or in SysEx pieces; call it on
  // the owner's thread.
  void Deliver(const uint8_t* bytes, size_t length);
  // The oldest message that waits for the owner; false when none does.
  virtual bool TakeWaiting(std::vector<uint8_t>& message) {
    (void)message;
    return false;
  }
  // Hands over what waits (TakeWaiting) a slice at a time: one now, each further one from a later
  // turn of the event loop, so that the window answers however much comes.
  void DeliverWaiting();

 private:
  // A slice: so many messages or bytes, whichever comes first.
  static constexpr int kSliceMessages = 256;
  static constexpr size_t kSliceBytes = 64 * 1024;
  bool flowing_ = false;
  bool sliceQueued_ = false;
};

// Makes the window's two port components; they belong to `owner`. The window takes one of these
// so that tests can give it ports of their own.
class MidiPortFactory {
 public:
  struct Ports {
    TMidiIn* in;
    TMidiOut* out;
  };
  virtual ~MidiPortFactory() = default;
  virtual Ports Make(QObject* owner) = 0;
};

// The ports of the machine's MIDI systems (the ALSA sequencer over RtMidi, and JACK through the
// program's own client with both ports).
MidiPortFactory& SystemMidiPorts();
// Opens their clients on a worker thread while the windows are built; the ports take them.
void PrestartSystemMidiPorts();
// What that early start put off until the window is up (JACK's memory lock) is done in short
// steps after `window`'s first paint.
void FinishSystemMidiStartAfterPaint(QWidget& window);
