#pragma once
#include <QElapsedTimer>
#include <QObject>
#include <QProcess>
#include <QStringList>
#include <memory>

class QComboBox;
class TForm1;

// True when a JACK server answers (the one named by JACK_DEFAULT_SERVER).
bool JackReachable();

// The box simulator as a child process with ports of its own names.
class BoxSim : public QObject {
  Q_OBJECT
 public:
  // `name` names its clients; by default one that no other test uses.
  explicit BoxSim(QStringList args, const QString& name = {});
  ~BoxSim() override;

  // True once the simulator runs and other clients see both of its ports.
  bool Started() const { return started_; }
  QString Name() const { return name_; }  // what its two ports' names have in common
  QString InPort() const { return name_ + " In:MIDI In"; }
  QString OutPort() const { return name_ + " Out:MIDI Out"; }
  QStringList Lines() const { return lines_; }  // without the timestamps
  qint64 Pid() const { return process_.processId(); }
  QStringList LinesStartingWith(const QString& prefix) const;
  // Monotonic microseconds of the n-th line that contains `text`; -1 when there is none.
  qint64 StampOf(const QString& text, int occurrence = 1) const;
  void Stop();
  void Kill();  // as a crash would end it, without closing its ports

 private:
  void ReadLines();

  QString name_;
  QProcess process_;
  QStringList lines_;
  QList<qint64> stamps_;
  QByteArray partial_;
  bool started_ = false;
};

// Selects the list item with this name and returns its index, or -1.
int SelectPortByName(QComboBox* list, const QString& name);

// Connects the window's ports to the simulator's and applies the choice.
bool ConnectWindowToBox(TForm1& form, const BoxSim& box);

// A folder for a test's files, emptied at the start.
QString FreshTestFolder(const QString& name);
