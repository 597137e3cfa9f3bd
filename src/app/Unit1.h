#pragma once
#include <QWidget>
#include <string>
#include <vector>

class QAction;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;
class QTimer;
class TCSpinEdit;
class TMidiIn;
class TMidiOut;
class TZezozEriv;

namespace bank {
struct BankImage;
struct SysexBuffer;
}

// The main window: every operation and handler of the program is a method of this class. Its
// methods are defined in the file of the subsystem they belong to; they read and write controls
// and call the core libraries.
class TForm1 : public QWidget {
  Q_OBJECT

 public:
  explicit TForm1(QWidget* parent = nullptr);
  ~TForm1() override;

  // ---- Shell: start-up, pages, message log (app/main_window.cpp, app/transfer_page.cpp) ----
  void FormCreate();
  void FormClose();
  void WriteMsg(const std::string& text);
  void WriteMsgs(const std::vector<std::string>& lines);  // many lines, one repaint
  void ListBoxClick();
  void HintsButtonClick();
  void CrestURLLabelClick();

  QTabWidget* PageControl1 = nullptr;
  QWidget* FileSheet = nullptr;
  QWidget* BoxSettingsTabsheet = nullptr;
  QWidget* PotSettings = nullptr;
  QWidget* ButtSettings = nullptr;
  QWidget* HelpTabSheet = nullptr;
  QPlainTextEdit* HelpMemo = nullptr;

  QLabel* TestReleaseLabel = nullptr;
  QLabel* CrestURLLabel = nullptr;
  QPushButton* HintsButton = nullptr;
  QPushButton* ShowZezozEriv = nullptr;
  QLabel* Label23 = nullptr;
  QComboBox* MIDIInComboBox = nullptr;
  QLabel* Label4 = nullptr;
  QComboBox* MIDIOutComboBox = nullptr;
  QLabel* StatusLabel = nullptr;
  QPushButton* OpenSysex = nullptr;
  QPushButton* StoreSysex = nullptr;
  QLabel* Label28 = nullptr;
  QLabel* BytesToSend = nullptr;
  QLabel* Label27 = nullptr;
  QLabel* BlocksToSend = nullptr;
  QLabel* Label24 = nullptr;
  QLabel* BytesReceived = nullptr;
  QLabel* Label17 = nullptr;
  QLabel* BlocksReceived = nullptr;
  QPushButton* SlowSendToKnobrig = nullptr;
  QPushButton* RequestSysexDump = nullptr;
  QLabel* SendType = nullptr;
  QLabel* Label29 = nullptr;
  QLabel* Label30 = nullptr;
  TCSpinEdit* SysexSendSpeed = nullptr;
  QLabel* Label31 = nullptr;
  QLabel* Label43 = nullptr;
  TCSpinEdit* DeviceID = nullptr;
  QLabel* Label44 = nullptr;
  TCSpinEdit* PatternNumber = nullptr;
  QListWidget* ListBox = nullptr;

  QTimer* WaitTimer = nullptr;
  QTimer* SysexHeadTimer = nullptr;

  static QString BuildDate();  // compile date, as in "Sep 25 2004"

  // ---- Dump codec glue: take-over and encoding (app/dump_takeover.cpp) ----
  int DumpToRecord(bank::SysexBuffer& input, bank::BankImage& image);
  int RecordToDump(bank::BankImage& image, bank::SysexBuffer& output);
  void ResetReceiverBuffer();
  bool LoadBuiltInBank();  // the embedded default dump into the bank image

  // ---- Settings and MIDI ports (app/settings_ports.cpp) ----
  TMidiIn* MidiIn1 = nullptr;
  TMidiOut* MidiOut1 = nullptr;
  void RestoreRegistry();
  void SaveRegistry();
  void UpdateMIDIPorts();
  void MIDIOutComboBoxChange();
  void UpdateButtonStatus();

  // ---- SysEx files and text export (app/sysex_files.cpp, app/text_export.cpp) ----

  // ---- SysEx transfer: sender, receiver, requests (app/transfer_*.cpp) ----

  // ---- Bank editor: form binding and actions (editor/form_binding.cpp) ----
  QObject* VKRIGActionList = nullptr;
  QAction* LoadSettingsToForm = nullptr;
  QAction* SaveSettingsFromForm = nullptr;
  QAction* UpdatePotProps = nullptr;
  QAction* UpdateButtProps = nullptr;
  QAction* UpdateLEDPatterns = nullptr;
  QAction* SendSysexToKnobrig = nullptr;
  void BuildActionList();
  void LoadSettingsToFormExecute();
  void SaveSettingsFromFormExecute();
  void UpdatePotPropsExecute();
  void UpdateButtPropsExecute();
  void UpdateLEDPatternsExecute();
  void SendSysexToKnobrigExecute();

  // ---- Bank editor: pages (editor/*_page.cpp) ----
  void BuildBoxConfigPage();
  void BuildEncoderPage();
  void BuildButtonPage();
  void SelectFirstEventTypes();  // start-up: "9 : Note On " on both pages

  // ---- Presets, learn mode and keys (editor/presets.cpp, editor/learn_keys.cpp) ----
  void ReadPresets();

  // ---- Virtual box (virtualbox/*.cpp) ----
  int KnobCount = 16;
  void RebuildVirtualBox();

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  void BuildPages();
  void BuildTransferPage();
  void BuildHelpPage();
};

// The two windows that exist for the whole run.
extern TForm1* Form1;
extern TZezozEriv* ZezozEriv;
