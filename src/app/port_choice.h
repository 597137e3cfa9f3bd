#pragma once
#include <QObject>
#include <QString>

class QComboBox;
class QPushButton;
class QSettings;
class QTimer;
class TForm1;
class TMidiPort;

// Port lists hold "None" and then the devices' full names; a device is known by its stable name,
// without the numbers the MIDI system hands out afresh on every run.

// Stable name of the device a port list shows; empty for "None" or no selection.
QString ChosenPortName(const QComboBox* list);

// Selects the device of that stable name; false (and nothing changes) when the list lacks it.
bool ChoosePortNamed(QComboBox* list, const QString& stableName);

// The window's own port features beside the two port lists: the Rescan button, the note about a
// chosen port that vanished, ports kept by name across runs and replugging, and the report of
// input that was lost. Made with the transfer page, owned by the window.
class PortChooser : public QObject {
 public:
  explicit PortChooser(TForm1& form);
  // Once the window's port components are made: their notices of a stopped system, its return
  // and lost input.
  void WatchPorts();

  // The status line's text while neither the ALSA sequencer nor a JACK server runs.
  static constexpr const char* kNoSystemStatus = "No MIDI system found (ALSA or JACK)";

  void FillLists();  // "None" and the devices; the choices kept by name
  void RescanClick();
  // After the stored indexes are applied: a stored name still present wins.
  void RestoreNames(const QSettings& settings);
  void SaveNames(QSettings& settings) const;
  // The chosen port was gone at the last rescan, and nothing has been chosen since.
  bool InGone() const { return !vanishedIn_.isEmpty(); }
  bool OutGone() const { return !vanishedOut_.isEmpty(); }
  void SetRescanEnabled(bool on);
  // The status of the transfers may have changed: a reopen put off while one ran goes ahead once
  // none runs.
  void TransfersChanged();
  QPushButton* RescanButton() const { return rescan_; }

 private:
  // The device a port list stands for: the one it shows, else the one that vanished from it.
  QString WantedName(const QComboBox* list) const;
  // Logs once that no MIDI system runs, until one does.
  void NoteMissingSystems();
  void ReopenAfterReturn();
  void StopAwaiting();
  // Whether the MIDI system has the device of that stable name now.
  static bool Listed(TMidiPort* port, const QString& stableName);

  static constexpr int kAwaitMs = 1000;  // how often ports are looked for after their server's return

  TForm1& form_;
  QPushButton* rescan_ = nullptr;
  QString vanishedIn_;
  QString vanishedOut_;
  bool stoppedNoted_ = false;  // a stopped MIDI system was logged, and no Rescan came since
  bool serverDown_ = false;    // a MIDI system has stopped and not come back yet
  QString returned_;  // the MIDI system that came back, while its chosen ports are awaited
  bool portsAwaited_ = false;  // the system is back, but the chosen ports were not there yet
  bool putOff_ = false;        // a transfer ran when the system came back
  QTimer* awaitTimer_ = nullptr;
  bool noSystemNoted_ = false;  // the missing MIDI systems were logged
};
