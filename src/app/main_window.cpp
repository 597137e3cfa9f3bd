#include <QAction>
#include <QCloseEvent>
#include <QComboBox>
#include <QLabel>
#include <QDesktopServices>
#include <QScreen>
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
#include "window_keyboard.h"
#include "window_placement.h"

TForm1* Form1 = nullptr;

TForm1::TForm1(QWidget* parent, MidiPortFactory* ports, PageBuilding pages) : QWidget(parent) {
  Form1 = this;
  setObjectName("Form1");
  NameListsByCaption();
  WaitTimer = new QTimer(this);
  WaitTimer->setObjectName("WaitTimer");
  SysexHeadTimer = new QTimer(this);
  SysexHeadTimer->setObjectName("SysexHeadTimer");
  BuildActionList();
  BuildPages();
  MakePorts(ports);
  WireIncomingAndKeys();
  FormCreate();
  Colours = new PaletteFollower(*this);
  if (pages == PageBuilding::AllAtOnce) BuildEditorPages();
  else editorPagesAfterPaint_ = true;
  FitWindowToPages();
  Placement = std::make_shared<WindowPlacement>(this);
  Placement->Restore();
}

TForm1::~TForm1() {
  // Typing left open is taken over while the window is whole; the field would otherwise do it
  // when it loses the focus during the teardown, and run its handler on a half-destroyed window.
  CommitTypedValue(this);
  if (Form1 == this) Form1 = nullptr;
}

// The frame and the transfer page, which the window shows first; the editor pages follow in
// BuildEditorPages.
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
  History = std::make_unique<EditHistory>(*this);
  BuildLibrary();
  BuildWholeBox();
  // A page chosen before the editor pages are there has them built.
  connect(PageControl1, &QTabWidget::currentChanged, this, [this] { BuildEditorPages(); });
}

// The components take the MIDI clients that main started early: made after the transfer page,
// they wait for them as little as may be. The port lists are filled by FormCreate.
void TForm1::MakePorts(MidiPortFactory* ports) {
  const MidiPortFactory::Ports made = (ports ? *ports : SystemMidiPorts()).Make(this);
  MidiIn1 = made.in;
  MidiIn1->setObjectName("MidiIn1");
  MidiOut1 = made.out;
  MidiOut1->setObjectName("MidiOut1");
  connect(MidiIn1, &TMidiIn::OnSysEx, this, &TForm1::MidiIn1SysEx);
  PortChoice->WatchPorts();
}

// A const method (BankAsShown) may be the first to reach the pages; building them changes what
// the window holds, not what it shows of the bank.
void EnsureEditorPages(const TForm1& form) { const_cast<TForm1&>(form).BuildEditorPages(); }

// Builds the four editor pages and shows on them what the start left for them: the presets,
// the first event types and the bank. Runs once; a control asked for while the pages are being
// built is not there yet.
void TForm1::BuildEditorPages() {
  if (editorPagesBuilt_) return;
  editorPagesBuilt_ = true;
  BuildBoxConfigPage();
  BuildEncoderPage();
  BuildButtonPage();
  BuildHelpPage();
  Keyboard->AddEditorPages(*this);
  FillPresetLists();
  SelectFirstEventTypes();
  if (bankOwedToPages_) LoadSettingsToFormExecute();
  History->Start();
  // The window was sized for the transfer page; it grows only where these pages need more.
  if (editorPagesAfterPaint_) resize(size().expandedTo(minimumSizeHint()));
}

bool TForm1::event(QEvent* e) {
  // The pages not shown first are built right after the first paint.
  if (e->type() == QEvent::Paint && editorPagesAfterPaint_ && !editorPagesBuilt_ && !editorPagesPosted_) {
    editorPagesPosted_ = true;
    QMetaObject::invokeMethod(this, [this] { BuildEditorPages(); }, Qt::QueuedConnection);
  }
  return QWidget::event(e);
}

// The designed size at the small default font; larger fonts and scale factors make the window as
// large as its pages need, so that no text is cut, and no larger than the screen's free area
// where the pages leave room.
void TForm1::FitWindowToPages() {
  layout()->activate();
  QSize wanted = QSize(578, 455).expandedTo(minimumSizeHint());
  if (const QScreen* shown = screen()) wanted = wanted.boundedTo(shown->availableGeometry().size());
  resize(wanted.expandedTo(minimumSizeHint()));
}

void TForm1::FormCreate() {
  // Help is reached only through "About/Hints ...".
  PageControl1->setTabVisible(PageControl1->indexOf(HelpTabSheet), false);
  PageControl1->setCurrentWidget(FileSheet);

  TestReleaseLabel->setText("Release : " + BuildDate());
  ShowTitle("Knobrig64E Editor : Version Compiled on " + BuildDate());

  PortChoice->FillLists();
  StatusLabel->setText("No MIDI Out Port Selected");
  ShowInShade(StatusLabel, StatusShade(transfer::StatusColour::Red, palette()));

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
