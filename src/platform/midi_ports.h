#pragma once
#include <QByteArray>
#include <QObject>
#include <QString>
#include <QStringList>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

class QSocketNotifier;
class RtMidiIn;
class RtMidiOut;

#include "midi_system_core.h"

using midi::MidiDevice;

// MIDI port components of the main window, over RtMidi. The device list holds the ports of every
// back end that starts on this machine, the ALSA sequencer first and then JACK, the program's own
// ports left out. It is read when the component is created and again by Rescan. Port numbers
// index that list; Using opens or closes the device given by Port. LastOpenResult is 0 when the
// last open succeeded (or none was tried).
class TMidiOut : public QObject {
  Q_OBJECT
 public:
  explicit TMidiOut(QObject* parent = nullptr);
  ~TMidiOut() override;

  int NumDevs() const { return static_cast<int>(devices_.size()); }
  QString DeviceName(int i) const;
  int Port() const { return port_; }
  void SetPort(int port);  // a number outside the device list is ignored
  bool Using() const { return using_; }
  void SetUsing(bool on);
  int LastOpenResult() const { return lastOpenResult_; }
  // Reads the device list again (starting a back end that has come up since); Port follows the
  // chosen device to its new place, or becomes 0 when it is gone. An open device stays open.
  void Rescan();

  void Put(int status, int data1, int data2);  // one short message
  // One complete F0..F7 message; false when nothing was sent (port closed, empty or too long).
  bool SysEx(const unsigned char* bytes, int length);

 signals:
  // Every short message handed to Put, whether or not a device is open: for monitors and tests.
  void Sent(int status, int data1, int data2);

 private:
  std::vector<MidiDevice> devices_;
  std::unique_ptr<RtMidiOut> backends_[2];
  int open_ = -1;  // back end of the open device
  int port_ = 0;
  bool using_ = false;
  int lastOpenResult_ = 0;
};

class TMidiIn : public QObject {
  Q_OBJECT
 public:
  explicit TMidiIn(QObject* parent = nullptr);
  ~TMidiIn() override;

  int NumDevs() const { return static_cast<int>(devices_.size()); }
  QString DeviceName(int i) const;
  int Port() const { return port_; }
  void SetPort(int port);
  bool Using() const { return using_; }
  void SetUsing(bool on);
  int LastOpenResult() const { return lastOpenResult_; }
  void Rescan();  // as TMidiOut's

 signals:
  // Emitted on the thread that owns the component, one at a time, in arrival order. SysEx comes
  // as raw bytes (F0 and F7 included) in pieces of at most 2048 bytes.
  void OnShort(int status, int first, int second);
  void OnSysEx(const QByteArray& bytes);

 private:
  static void Arrived(double stamp, std::vector<unsigned char>* message, void* self);
  void Deliver();

  std::vector<MidiDevice> devices_;
  std::unique_ptr<RtMidiIn> backends_[2];
  int open_ = -1;
  int port_ = 0;
  bool using_ = false;
  int lastOpenResult_ = 0;

  // The one hand-over from the MIDI system's thread: messages queue here, and the owner's thread
  // is woken through an eventfd once per batch. Nothing allocated by Qt crosses the threads, and
  // the MIDI thread never waits on the window.
  std::mutex mutex_;
  std::vector<std::vector<unsigned char>> queue_;
  int wakeFd_ = -1;
  QSocketNotifier* wake_ = nullptr;
};
