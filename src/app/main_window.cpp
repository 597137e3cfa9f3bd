#include <QAction>
#include <QCloseEvent>
#include <QComboBox>
#include <QLabel>
#include <QDesktopServices>
#include <QTabWidget>
#include <QTimer>
#include <QUrl>
#include <QVBoxLayout>

#include "Unit1.h"
#include "edit_history.h"
#include "port_choice.h"
#include "platform/combo_box_accessible.h"
#include "platform/message_log_view.h"
#include "platform/midi_ports.h"
#include "platform/steady_tabs.h"
#include "platform/typed_values.h"
#include "status_shades.h"
#include "window_placement.h"

TForm1* Form1 = nullptr;

TForm1::TForm1(QWidget* parent, MidiPortFactory* ports) : QWidget(parent) {
  Form1 = this;
  setObjectName("Form1");
  NameListsByCaption();
  const MidiPortFactory::Ports made = (ports ? *ports : SystemMidiPorts()).Make(this);
  MidiIn1 = made.in;
  MidiIn1->setObjectName("MidiIn1");
  MidiOut1 = made.out;
  MidiOut1->setObjectName("MidiOut1");
  WaitTimer = new QTimer(this);
  WaitTimer->setObjectName("WaitTimer");
  SysexHeadTimer = new QTimer(this);
  SysexHeadTimer->setObjectName("SysexHeadTimer");
  BuildActionList();
  BuildPages();
  WireIncomingAndKeys();
  FormCreate();
  Colours = new PaletteFollower(*this);
  FitWindowToPages();
  History->Start();
  Placement = std::make_shared<WindowPlacement>(this);
  Placement->Restore();
}

TForm1::~TForm1() {
  // Typing left open is taken over while the window is whole; the field would otherwise do it
  // when it loses the focus during the teardown, and run its handler on a half-destroyed window.
  CommitTypedValue(this);
  if (Form1 == this) Form1 = nullptr;
}

void TForm1::BuildPages() {
  PageControl1 = new QTabWidget(this);
  PageControl1->setObjectName("PageControl1");
  new SteadyTabs(PageControl1);  // a field's new text repaints the field, not the whole window
  auto* whole = new QVBoxLayout(this);
  whole->setContentsMargins(0, 0, 0, 0);
  whole->addWidget(PageControl1);
  auto page = [this](QWidget*& sheet, const char* name, const char* caption) {
    sheet = new QWidget;
    sheet->setObjectName(name);
    PageControl1->addTab(sheet, caption);
  };
  page(FileSheet, "FileSheet", "MIDI Transfer");
  page(BoxSettingsTabsheet, "BoxSettingsTabsheet", "Box Config");
  page(PotSettings, "PotSettings", "Encoders");
  page(ButtSettings, "ButtSettings", "Buttons");
  page(HelpTabSheet, "HelpTabSheet", "Help");
  BuildTransferPage();
  BuildBoxConfigPage();
  BuildEncoderPage();
  BuildButtonPage();
  BuildHelpPage();
  History = std::make_unique<EditHistory>(*this);
  BuildLibrary();
  BuildWholeBox();
}

// The designed size at the small default font; larger fonts and scale factors make the window as
// large as its pages need, so that no text is cut.
void TForm1::FitWindowToPages() {
  layout()->activate();
  resize(QSize(578, 455).expandedTo(minimumSizeHint()));
}

void TForm1::FormCreate() {
  // Help is reached only through "About/Hints ...".
  PageControl1->setTabVisible(PageControl1->indexOf(HelpTabSheet), false);
  PageControl1->setCurrentWidget(FileSheet);

  TestReleaseLabel->setText("Release : " + BuildDate());
  ShowTitle("Knobrig64E Editor : Version Compiled on " + BuildDate());

  PortChoice->FillLists();
  StatusLabel->setText("No MIDI Out Port Selected");
  StatusLabel->setStyleSheet(QString("color: %1;").arg(StatusShade(transfer::StatusColour::Red, palette()).name()));

  ResetReceiverBuffer();
  ReadPresets();
  RestoreRegistry();
  SelectFirstEventTypes();
  LoadBuiltInBank();
}

void TForm1::closeEvent(QCloseEvent* event) {
  if (!ConfirmUnsavedEdits("Store them before closing?")) {
    event->ignore();
    return;
  }
  FormClose();
  event->accept();
  // Closing the main window ends the program, also while the virtual box is open.
  HideVirtualBox();
}

void TForm1::FormClose() {
  CancelTransfer();
  SaveRegistry();
  if (Placement) Placement->Save();
}

void TForm1::WriteMsg(const std::string& text) { WriteMsgs({text}); }

void TForm1::WriteMsgs(const std::vector<std::string>& lines) {
  if (lines.empty()) return;
  ListBox->Append(lines);
  // The last seven lines stay visible after every write.
  const int count = ListBox->count();
  if (count >= 8) ListBox->SetTopRow(count - 7);
}

void TForm1::ListBoxClick() { ListBox->clear(); }

void TForm1::HintsButtonClick() { PageControl1->setCurrentWidget(HelpTabSheet); }

void TForm1::CrestURLLabelClick() { QDesktopServices::openUrl(QUrl(CrestURLLabel->text())); }
