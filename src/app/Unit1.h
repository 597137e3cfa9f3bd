#pragma once
#include <QWidget>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "editor_part.h"

class QAction;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class MessageLogView;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;
class QTimer;
class TCSpinEdit;
class TComboBox;
class EditHistory;
class MidiPortFactory;
class Prompts;
class TMidiIn;
class TMidiOut;
class TZezozEriv;
class UploadProgressBar;
class WindowPlacement;

namespace bank {
struct BankImage;
struct SysexBuffer;
}
namespace transfer {
class Clock;
struct JobControls;
}

// The main window: every operation and handler of the program is a method of this class. Its
// methods are defined in the file of the subsystem they belong to; they read and write controls
// and call the core libraries.
class TForm1 : public QWidget {
  Q_OBJECT

 public:
  // When the editor pages ("Box Config", "Encoders", "Buttons", "Help") are built: with the
  // window, or right after its first paint (a normal start, which then paints sooner). Either
  // way a control of theirs that is asked for earlier has them built at once.
  enum class PageBuilding { AllAtOnce, AfterFirstPaint };
  // The ports come from `ports`; without one, from the machine's MIDI systems.
  explicit TForm1(QWidget* parent = nullptr, MidiPortFactory* ports = nullptr,
                  PageBuilding pages = PageBuilding::AllAtOnce);
  bool EditorPagesBuilt() const { return editorPagesBuilt_; }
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
  EditorPart<QPlainTextEdit> HelpMemo{this};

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
  MessageLogView* ListBox = nullptr;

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
  // Start folders of the two SysEx file dialogs, as stored in SAVE_PATH and OPEN_PATH.
  QString SaveDialogFolder() const;
  void SetSaveDialogFolder(const QString& folder);
  QString OpenDialogFolder() const;
  void SetOpenDialogFolder(const QString& folder);
  // Where both dialogs start without a stored folder: the program's folder, or the user's
  // documents when the program's folder cannot take files (an installed program's /usr/bin).
  static QString DefaultDialogFolder(const QString& programFolder);

  // ---- SysEx files and text export (app/sysex_files.cpp, app/file_dialogs.cpp, app/output_file.cpp,
  //      app/export_ini_file.cpp) ----
  // A file dialog's settings; the dialog itself is made only while it runs.
  struct FileDialogState {
    QString Name;         // object name of the dialog
    bool Save = false;
    QString Title;
    QString Filter;       // "name|pattern|name|pattern..."
    int FilterIndex = 1;  // the chosen filter, counted from 1
    QString DefaultExt;
    QString InitialDir;   // start folder, kept in the settings as OPEN_PATH / SAVE_PATH
    QString FileName;     // the last chosen file, full path
  };
  FileDialogState SysexOpenDialog{"SysexOpenDialog", false, "Open SysEx File",
                                  "SysEx file|*.syx|Any File|*.*", 1, "syx", {}, {}};
  FileDialogState SysexSaveDialog{"SysexSaveDialog", true, "Save SysEx File To ...",
                                  "SysEx file|*.syx|banktool .ini file|*.ini|Any File|*.*", 1, "syx", {},
                                  "custom.syx"};
  bool RunFileDialog(FileDialogState& dialog);  // true when the user chose a file
  void ShowFileErrorBox();
  // What the window asks the user in dialogs (app/prompts.h): the desktop's dialogs unless
  // replaced (tests answer from a script); null puts the desktop's back.
  void UsePrompts(std::shared_ptr<Prompts> prompts);
  Prompts& UserPrompts();
  void WireSysexFileButtons();
  void OpenSysexClick();
  // What "Open Sysex File" does with the chosen file; also the file given at start.
  void OpenChosenSysexFile(const QString& fileName);
  void OpenSysexFileAt(const QByteArray& path);  // as the file system names it
  void StoreSysexClick();
  void ReadSysexFile(const QString& fileName);
  void ReadSysexFileAt(const QByteArray& path);
  bool WriteSysexFile(const QString& fileName);  // true when the file was written
  void RememberSaveFolder(const QString& fileName);
  bool ExportIniFile(const QString& fileName);  // true when the file was written
  // Replaces a file as a whole or not at all; `content` runs once the file is open. A failure is
  // reported on standard error and in the log; returns true when the file was written.
  bool WriteOutputFile(const QString& fileName, const std::function<std::string()>& content);

  // ---- SysEx transfer: sender, receiver, requests (app/transfer_*.cpp) ----
  void ConnectTransferHandlers();
  void RequestSysexDumpClick();
  void WaitTimerTimer();
  void SysexHeadTimerTimer();
  int FindBlockEnd(bank::SysexBuffer& buffer, int start);
  void MidiIn1SysEx(const QByteArray& bytes);
  void BytesReceivedClick();
  void BlocksReceivedClick();
  void Label24Click();
  void Label17Click();
  void CancelTransfer();          // closing the window ends a transfer in progress
  bool TransferInProgress() const;  // an upload or a dump request has started and not ended
  bool UploadInProgress() const;
  // What a transfer reads from the page at each step: the device ID, the block delay, and how
  // long the output port may hold a message.
  transfer::JobControls TransferControls() const;
  struct TransferJob;  // where the transfer stands (app/transfer_job.h)
  std::shared_ptr<TransferJob> Transfer;
  // The clock the transfers wait on; a steady clock unless a test gives its own.
  void SetTransferClock(std::shared_ptr<const transfer::Clock> clock);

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
  // The bank as the editor shows it, as the next send, store or export writes it: the image with
  // the box-wide options of the "Box Config" page.
  bank::BankImage BankAsShown() const;

  // While true, the page's handlers update the page but write nothing into the bank image.
  bool PotRefreshing = false;
  bool ButtRefreshing = false;
  // While true, the fields' handlers skip the preset-name lookup.
  bool PotPresetApplying = false;
  bool ButtPresetApplying = false;

  // Box-wide settings on the "Box Config" page.
  EditorPart<QLineEdit> BankNameEdit{this};
  EditorPart<TComboBox> MIDIMergerMode{this};
  EditorPart<QCheckBox> SnapShotAtPowerOn{this};
  EditorPart<QCheckBox> AutoSnapshot{this};
  EditorPart<QCheckBox> SendPCOnBankChange{this};
  EditorPart<QCheckBox> ReceivePCForBankChange{this};
  EditorPart<TCSpinEdit> GlobalMIDIChannel{this};
  EditorPart<TCSpinEdit> TouchsensorSensitivity{this};
  EditorPart<TCSpinEdit> TouchsensorMode{this};
  EditorPart<TCSpinEdit> MorphBank{this};
  EditorParts<TComboBox, 8> SROUT_Map{this};  // SROUT_Map_1 .. SROUT_Map_8

  // ---- Bank editor: pages (editor/*_page.cpp, page layouts in editor/*_layout.cpp) ----
  void BuildBoxConfigPage();
  void BuildEncoderPage();
  void BuildButtonPage();
  void SelectFirstEventTypes();  // start-up: "9 : Note On " on both pages

  // "Encoders" page (editor/encoder_page.cpp).
  EditorPart<TCSpinEdit> PotNumber{this};
  EditorPart<TCSpinEdit> PotGroup{this};
  EditorPart<TCSpinEdit> PotNumberInGroup{this};
  EditorPart<TComboBox> PotByte0A{this};
  EditorPart<TCSpinEdit> PotByte0B{this};
  EditorPart<QLabel> PotByte0BLabel{this};
  EditorPart<TCSpinEdit> PotByte0{this};
  EditorPart<TCSpinEdit> PotByte1{this};
  EditorPart<QLabel> PotByte1Label{this};
  EditorPart<TCSpinEdit> PotMin{this};
  EditorPart<TCSpinEdit> PotMax{this};
  EditorPart<QLabel> PotByte0HEX{this};
  EditorPart<QLabel> PotByte1HEX{this};
  EditorPart<QLabel> PotMinHEX{this};
  EditorPart<QLabel> PotMaxHEX{this};
  EditorPart<QLineEdit> PotLabel{this};
  EditorPart<TComboBox> PotLabelMode{this};
  EditorPart<TComboBox> EncMode{this};
  EditorPart<TComboBox> EncSpeed{this};
  EditorPart<TComboBox> LedMode{this};
  EditorPart<QCheckBox> LearnPot{this};
  EditorPart<QCheckBox> vMotPots{this};
  EditorPart<QCheckBox> PresetCopiesNameCheckBox{this};
  EditorPart<TComboBox> PotPresetName{this};
  void PotNumberChange();
  void PotGroupChange();
  void PotNumberInGroupChange();
  void PotByte0AChange();
  void PotByte0BChange();
  void PotByte0Change();
  void PotByte1Change();
  void PotMinChange();
  void PotMaxChange();
  void PotLabelChange();
  void PotLabelModeChange();
  void EncModeChange();
  void EncSpeedChange();
  void LedModeChange();

  // "Buttons" page (editor/button_page.cpp).
  EditorPart<TCSpinEdit> ButtNumber{this};
  EditorPart<TCSpinEdit> ButtonNumberInGroup{this};
  EditorPart<TComboBox> ButtByte0A{this};
  EditorPart<TCSpinEdit> ButtByte0B{this};
  EditorPart<QLabel> ButtByte0BLabel{this};
  EditorPart<TCSpinEdit> ButtByte0{this};
  EditorPart<TCSpinEdit> ButtByte1{this};
  EditorPart<QLabel> ButtByte1Label{this};
  EditorPart<TCSpinEdit> ButtByte2{this};
  EditorPart<QLabel> ButtByte2Label{this};
  EditorPart<QLabel> ButtByte0HEX{this};
  EditorPart<QLabel> ButtByte1HEX{this};
  EditorPart<QLabel> ButtByte2HEX{this};
  EditorPart<TComboBox> ButtMode{this};
  EditorPart<QCheckBox> LearnButt{this};
  EditorPart<TComboBox> ButtPresetName{this};
  void ButtNumberChange();
  void ButtonNumberInGroupChange();
  void ButtByte0AChange();
  void ButtByte0BChange();
  void ButtByte0Change();
  void ButtByte1Change();
  void ButtByte2Change();
  void ButtModeChange();  // also run by every page change

  // "Box Config" page (editor/box_config_page.cpp).
  EditorPart<TCSpinEdit> LEDPattern_Nr{this};
  EditorPart<TCSpinEdit> LEDPattern_Entry{this};
  EditorParts<QCheckBox, 16> LEDPattern_CB{this};  // LEDPattern_CB1 .. LEDPattern_CB16, LED k at index k-1
  void BankNameEditChange();
  void MIDIMergerModeChange();
  void GlobalMIDIChannelChange();
  void TouchsensorSensitivityChange();
  void MorphBankChange();
  void LEDPattern_NrChange();
  void LEDPattern_EntryChange();
  void LEDPattern_CBClick(int k);  // the click handler of LEDPattern_CB<k>, k = 1..16
  void SROUT_MapChange(int j);     // the change handler of SROUT_Map_<j>, j = 1..8

  // ---- Presets, learn mode and keys (editor/presets.cpp, editor/learn_keys.cpp) ----
  // The presets file's entries in file order: key k and title k belong together, and title k is
  // item k of the page's drop-down.
  std::vector<std::string> PotPresetKeys;
  QStringList PotPresetTitles;
  std::vector<std::string> ButtPresetKeys;
  QStringList ButtPresetTitles;
  QString PresetsFileName;  // empty: the first vkr64epresets.ini found (user's, program's, installed)
  void ReadPresets();       // replaces the lists; run again after PresetsFileName changes
  QString PresetsSource;    // which presets file was read, for the lists' tool tips and Help
  void FillPresetLists();   // the pages' drop-downs from the lists
  void ShowPotPresetName();
  void ShowButtPresetName();
  void PotPresetNameChange();
  void ButtPresetNameChange();
  void ApplyPotPreset(const std::string& code);
  void ApplyButtPreset(const std::string& code);
  void LearnPotClick();
  void LearnButtClick();
  // Every incoming short message: ignored, learnt into the selected entry, or given to the
  // virtual box. MidiIn1's messages arrive here on the window's thread.
  void MidiIn1Short(int Status, int First, int Second);
  // PAGE UP / PAGE DOWN step through the encoders or buttons; true when the key is consumed.
  bool FormKeyDown(int Key, Qt::KeyboardModifiers Shift);
  void WireIncomingAndKeys();  // MidiIn1's short messages, the key preview and the keyboard
  class WindowKeyboard* Keyboard = nullptr;  // shortcuts, mnemonics, Tab order (app/window_keyboard.cpp)

  // ---- Virtual box (virtualbox/*.cpp) ----
  int KnobCount = 16;
  void RebuildVirtualBox();
  // The encoder page changed encoder n's minimum, maximum or label: the knobs follow.
  enum class EncoderPart { Min, Max, Label };
  void VirtualBoxEncoderChanged(int n, EncoderPart part);
  // Window and generation (virtualbox/virtual_box.cpp); RebuildVirtualBox: rebuilt, left hidden.
  class TKnob* Knobs[256] = {};        // Knobs[i]: the knob with tag i of the latest generation
  class TPadButton* VirtualButtons[64] = {};
  int CurrentGroup = 1;                // 1..8
  bool SuppressSend = false;           // knob changes send nothing while true
  int ButtonState[64] = {};            // 1 = on
  void ShowZezozErivClick();
  void HideVirtualBox();               // closing the main window ends the program
  void RefreshShownKnobs();            // the knobs of a visible virtual box, from the bank
  void GenerateVirtualBox();
  void GenerateKnobs();
  void GenerateButtons();
  void SetupLcd();
  void RemoveGeneratedControls();
  void RefreshKnobsFromBank();
  int KnobEncoder(int i) const;        // encoder of knob i in the selected group, -1 past the last
  void UpdateKnobAvailability();       // knobs without an encoder are shown disabled
  // Transfer page: the "Virtual Box" button and the test knob.
  TKnob* TestKnob = nullptr;
  void BuildVirtualBoxEntry();
  void TestKnobChange(TKnob* Sender);
  // Control events to MIDI (virtualbox/controls_to_midi.cpp).
  void KnobChange(TKnob* Sender);
  void EncoderMoved(int i, int v);
  void KnobEdit(TKnob* Sender, Qt::MouseButton Button);
  void ButtPush(TPadButton* Sender, Qt::MouseButton Button);
  void ButtRelease(TPadButton* Sender);
  void ButtonPressed(int b);
  void ButtonReleased(int b);
  void SendShortMessage(int status, int d1, int d2);
  void JumpToEditorEntry(QWidget* page, TCSpinEdit* numberField, int number);
  // The emulated LCD (virtualbox/lcd.cpp).
  int LastEvent = 0;                   // encoder n, or 1000 + button b
  int DisplayMode = 1;                 // 0 plain panel, 1 dot matrix, 2 bars, 3 placeholder
  std::string LcdText[4];
  void LcdWrite(int line, const std::string& text);
  void LcdShowEvent(int e);
  void ShowInitializingScreen();
  void ShowInitializedScreen();
  void SpecialButtPush(QPushButton* Sender);
  void LCDPanelClick();
  void BackLightLCDPanelClick();
  // Following incoming MIDI (virtualbox/follow_incoming.cpp): with vMotPots ticked, a message
  // with the event of one of the selected group's first 16 encoders turns that knob.
  void FollowIncoming(int status, int d1, int d2);
  void SetKnobPosition(int i, int v);  // knob i of the visible window, as if turned by hand

  // ---- Comfort: unsaved edits, undo and redo (app/edit_history.h, app/unsaved_edits.cpp) ----
  std::unique_ptr<EditHistory> History;
  void ShowTitle(const QString& text);    // the window title, with room for the unsaved mark
  enum class UnsavedAnswer { Store, Discard, Cancel };
  UnsavedAnswer AskAboutUnsavedEdits(const QString& question);
  // True when the bank may be dropped: nothing unsaved, or the user stored or discarded it.
  bool ConfirmUnsavedEdits(const QString& question);
  // Rescan, vanished ports and ports kept by name (app/port_choice.cpp).
  class PortChooser* PortChoice = nullptr;
  UploadProgressBar* UploadProgress = nullptr;  // app/upload_progress.h
  class TransferCancelButton* CancelButton = nullptr;  // "Cancel" (app/transfer_cancel.h)
  // Status and address colours that follow the desktop's palette (app/status_shades.cpp).
  class PaletteFollower* Colours = nullptr;
  // The window's position between runs (app/window_placement.cpp).
  std::shared_ptr<WindowPlacement> Placement;
  // The bank library: its page, drag and drop, recent files, compare (app/bank_library.cpp).
  class BankLibrary* Library = nullptr;
  void BuildLibrary();
  // Backing the whole box up into a folder and restoring it (app/whole_box.cpp).
  class WholeBoxTransfer* WholeBox = nullptr;
  void BuildWholeBox();

 protected:
  void closeEvent(QCloseEvent* event) override;
  bool event(QEvent* event) override;  // the first paint has the editor pages built after it

 private:
  friend void EnsureEditorPages(const TForm1& form);
  void BuildEditorPages();
  void MakePorts(MidiPortFactory* ports);
  bool editorPagesBuilt_ = false;
  bool editorPagesAfterPaint_ = false;
  bool editorPagesPosted_ = false;
  bool bankOwedToPages_ = false;  // a bank was taken over before the pages were there
  std::shared_ptr<Prompts> prompts_;
  void BuildPages();
  void FitWindowToPages();
  void BuildTransferPage();
  void BuildHelpPage();
  void ShowHelpText();
};

// The two windows that exist for the whole run.
extern TForm1* Form1;
extern TZezozEriv* ZezozEriv;
