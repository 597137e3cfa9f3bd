#pragma once
#include <QObject>
#include <QString>
#include <QStringList>

// MIDI port components of the main window. The device list is read once, when the component is
// created. Port numbers index that list; Using opens or closes the device given by Port.
class TMidiOut : public QObject {
  Q_OBJECT
 public:
  explicit TMidiOut(QObject* parent = nullptr);
  ~TMidiOut() override;

  int NumDevs() const { return static_cast<int>(names_.size()); }
  QString DeviceName(int i) const { return names_.value(i); }
  int Port() const { return port_; }
  void SetPort(int port);
  bool Using() const { return using_; }
  void SetUsing(bool on);
  int LastOpenResult() const { return lastOpenResult_; }  // 0: the last open succeeded

  void Put(int status, int data1, int data2);     // one short message
  void SysEx(const unsigned char* bytes, int length);  // one complete F0..F7 message

 signals:
  // Every short message handed to Put, whether or not a device is open: for monitors and tests.
  void Sent(int status, int data1, int data2);

 private:
  QStringList names_;
  int port_ = 0;
  bool using_ = false;
  int lastOpenResult_ = 0;
};

class TMidiIn : public QObject {
  Q_OBJECT
 public:
  explicit TMidiIn(QObject* parent = nullptr);
  ~TMidiIn() override;

  int NumDevs() const { return static_cast<int>(names_.size()); }
  QString DeviceName(int i) const { return names_.value(i); }
  int Port() const { return port_; }
  void SetPort(int port);
  bool Using() const { return using_; }
  void SetUsing(bool on);
  int LastOpenResult() const { return lastOpenResult_; }

 signals:
  // Delivered on the thread that owns the component, in arrival order.
  void OnShort(int status, int first, int second);
  void OnSysEx(const QByteArray& bytes);

 private:
  QStringList names_;
  int port_ = 0;
  bool using_ = false;
  int lastOpenResult_ = 0;
};
