/*
 * Builds the transfer page: creates its widgets, stores them in the form's fields, lays them out
 * and connects them. BuildTransferPage() drives it all, and the layout and naming helpers read the
 * form's fields rather than taking widgets as arguments. Each field must therefore be set before
 * the helper that uses it runs, which fixes the order of the calls at the end.
 */
#include <QComboBox>
#include <QEvent>
#include <QFont>
#include <QFontMetricsF>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QVBoxLayout>
#include <cmath>

#include "Unit1.h"
#include "port_choice.h"
#include "port_list_marks.h"
#include "platform/click_filter.h"
#include "platform/knob.h"
#include "platform/font_change.h"
#include "platform/message_log_view.h"
#include "platform/spin_edit.h"
#include "status_shades.h"
#include "transfer_banner.h"
#include "transfer_cancel.h"
#include "upload_progress.h"

namespace {

// The designed widths at the small default font; larger fonts widen them.
constexpr int kFileButtonWidth = 130;
constexpr int kTransferButtonWidth = 144;
constexpr int kSpinWidth = 70;
constexpr int kLogLines = 7;

// The page is the label's parent and deletes it; the form's field is only a pointer to it. The
// same holds for the buttons and spin boxes below.
QLabel* MakeLabel(QWidget* page, const char* name, const QString& text) {
  auto* l = new QLabel(text, page);
  l->setObjectName(name);
  l->setProperty("Tag", 0);
  return l;
}

QPushButton* MakeButton(QWidget* page, const char* name, const QString& text, int minWidth) {
  auto* b = new QPushButton(text, page);
  b->setObjectName(name);
  b->setProperty("Tag", 0);
  // A minimum, not a fixed width, so that a longer text or a larger font can still widen the
  // button.
  b->setMinimumWidth(minWidth);
  return b;
}

TCSpinEdit* MakeSpin(QWidget* page, const char* name, int lo, int hi, int value) {
  auto* s = new TCSpinEdit(lo, hi, value, page);
  s->setObjectName(name);
  s->setMinimumWidth(kSpinWidth);
  s->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
  return s;
}

// The column comes back without a parent. The caller has to add it to another layout, which then
// owns it.
QVBoxLayout* Column(std::initializer_list<QWidget*> widgets, int spacing) {
  auto* c = new QVBoxLayout;
  c->setSpacing(spacing);
  for (QWidget* w : widgets) c->addWidget(w);
  return c;
}

// Seven lines in the window's font, one line per row.
// The scroll bar for long lines is always there, so that it never takes the place of a line.
void SizeLogForSevenLines(MessageLogView* log) {
  // Applies the style first, since it may change the font that the next line measures.
  log->ensurePolished();
  // Rounded up to whole pixels: a height of 15.2 gives rows of 16, so no line is cut.
  const int row = int(std::ceil(QFontMetricsF(log->font()).height()));
  log->SetRowHeight(row);
  log->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  // Rows of 16 take 112 pixels; the frame and the scroll bar are added on top, or they would cover
  // part of the seventh line.
  log->setFixedHeight(kLogLines * row + 2 * log->frameWidth() + log->horizontalScrollBar()->sizeHint().height());
}


// Rows from the top: banner and help buttons, ports and status, files and counters beside the
// transfer settings and buttons, the log. The right-hand buttons share one column.
void LayOutTransferPage(TForm1& f, TransferBanner* banner) {
  // Given the sheet as parent, the grid becomes its layout, so the sheet must not have one yet.
  auto* grid = new QGridLayout(f.FileSheet);
  grid->setContentsMargins(8, 4, 8, 8);
  grid->setHorizontalSpacing(10);
  grid->setVerticalSpacing(6);
  enum { kFiles, kCounters, kSettings, kGap, kButtons };

  // kButtons is 4, so as a column span it covers columns 0 to 3 and stops short of the buttons'
  // column. The rows that span kButtons + 1 columns take the full width.
  grid->addWidget(banner, 0, kFiles, 1, kButtons);
  grid->addLayout(Column({f.HintsButton, f.ShowZezozEriv}, 6), 0, kButtons, Qt::AlignTop);

  auto* ports = new QGridLayout;
  ports->setHorizontalSpacing(6);
  ports->setVerticalSpacing(6);
  ports->setContentsMargins(8, 0, 0, 0);
  ports->addWidget(f.Label23, 0, 0);
  ports->addWidget(f.MIDIInComboBox, 0, 1);
  ports->addWidget(f.Label4, 1, 0);
  ports->addWidget(f.MIDIOutComboBox, 1, 1);
  // Spans both port rows and is centred between them, as it serves the two lists alike.
  ports->addWidget(f.PortChoice->RescanButton(), 0, 2, 2, 1, Qt::AlignVCenter);
  ports->addWidget(f.StatusLabel, 2, 1, 1, 2);
  // The port lists take the spare width; captions and button keep theirs.
  ports->setColumnStretch(1, 1);
  grid->addLayout(ports, 1, kFiles, 1, kButtons + 1);

  auto* files = Column({f.OpenSysex, f.StoreSysex, f.SendType}, 6);
  // Takes the spare height below the widgets, so that they stay together at the top of the row.
  files->addStretch(1);
  files->setContentsMargins(8, 0, 0, 0);
  grid->addLayout(files, 2, kFiles);

  auto* counters = new QGridLayout;
  counters->setHorizontalSpacing(6);
  counters->setVerticalSpacing(2);
  QLabel* rows[][2] = {{f.Label28, f.BytesToSend},
                       {f.Label27, f.BlocksToSend},
                       {f.Label24, f.BytesReceived},
                       {f.Label17, f.BlocksReceived}};
  for (int r = 0; r < 4; ++r) {
    // r = 0 and 1 stay in rows 0 and 1, while r = 2 and 3 go to rows 3 and 4. Row 2 stays empty
    // and gets its 6 pixels below.
    const int at = r < 2 ? r : r + 1;  // a gap between sent and received
    counters->addWidget(rows[r][0], at, 0);
    counters->addWidget(rows[r][1], at, 1);
  }
  counters->setRowMinimumHeight(2, 6);
  // Row 5 holds nothing; it takes the spare height so that the counters are not spread apart.
  counters->setRowStretch(5, 1);
  // Room for growing numbers: up to this width they do not push the settings sideways.
  counters->setColumnMinimumWidth(1, 36);
  grid->addLayout(counters, 2, kCounters);

  auto* speed = new QHBoxLayout;
  speed->setSpacing(4);
  speed->addWidget(f.SysexSendSpeed);
  speed->addWidget(f.Label31);
  speed->addStretch(1);
  auto* settings = Column({f.Label29, f.Label30}, 0);
  settings->addLayout(speed);
  settings->addSpacing(4);
  settings->addWidget(f.Label43);
  settings->addWidget(f.DeviceID);
  settings->addSpacing(4);
  settings->addWidget(f.Label44);
  settings->addWidget(f.PatternNumber);
  grid->addLayout(settings, 2, kSettings);

  // The progress bar keeps its place while hidden, so that showing it moves nothing.
  QSizePolicy keep = f.UploadProgress->sizePolicy();
  keep.setRetainSizeWhenHidden(true);
  f.UploadProgress->setSizePolicy(keep);
  auto* transfer = Column({f.SlowSendToKnobrig, f.RequestSysexDump, f.UploadProgress, f.CancelButton}, 6);
  transfer->addStretch(1);
  grid->addLayout(transfer, 2, kButtons);
  // The empty column takes the spare width and so keeps the buttons at the right edge.
  grid->setColumnStretch(kGap, 1);

  // Spare height goes to the middle row, since the log below has a fixed height.
  grid->setRowStretch(2, 1);
  grid->addWidget(f.ListBox, 3, kFiles, 1, kButtons + 1);
}

// A screen reader names each field by its caption, not by what it shows.
void NameForScreenReaders(TForm1& f) {
  f.MIDIInComboBox->setAccessibleName("MIDI IN Port");
  f.MIDIOutComboBox->setAccessibleName("MIDI OUT Port");
  // The visible caption is split over two labels with the unit in a third, so the whole phrase is
  // given here.
  f.SysexSendSpeed->setAccessibleName("Delay between SysEx Blocks (ms)");
  f.DeviceID->setAccessibleName("Device ID");
  f.PatternNumber->setAccessibleName("Bank Number");
  f.ListBox->setAccessibleName("Message log");
  f.ListBox->setAccessibleDescription("A click removes all lines");
  f.Label23->setBuddy(f.MIDIInComboBox);
  f.Label4->setBuddy(f.MIDIOutComboBox);
  f.Label30->setBuddy(f.SysexSendSpeed);
  f.Label43->setBuddy(f.DeviceID);
  f.Label44->setBuddy(f.PatternNumber);
}

}  // namespace

void TForm1::BuildTransferPage() {
  QWidget* p = FileSheet;

  auto* banner = new TransferBanner(p);
  TestReleaseLabel = MakeLabel(banner, "TestReleaseLabel", "Release : ");
  // The banner keeps this x, which matches the 16 it counts in its size hint. The y is replaced by
  // the banner's own row once SetParts() runs.
  TestReleaseLabel->move(16, 8);
  CrestURLLabel = MakeLabel(banner, "CrestURLLabel", "https://knobrig.invalid/knobrig64e");
  CrestURLLabel->move(16, 22);
  CrestURLLabel->setCursor(Qt::PointingHandCursor);
  // Only the underline is the label's own: the size follows the window's font.
  QFont underlined;
  underlined.setUnderline(true);
  CrestURLLabel->setFont(underlined);
  ShowInShade(CrestURLLabel, LinkShade(palette()));
  OnClick(CrestURLLabel, [this] { CrestURLLabelClick(); });

  HintsButton = MakeButton(p, "HintsButton", "About/Hints ...", kTransferButtonWidth);
  connect(HintsButton, &QPushButton::clicked, this, [this] { HintsButtonClick(); });
  ShowZezozEriv = MakeButton(p, "ShowZezozEriv", "Virtual Box", kTransferButtonWidth);

  Label23 = MakeLabel(p, "Label23", "MIDI IN Port:");
  MIDIInComboBox = new PortComboBox(p);
  MIDIInComboBox->setObjectName("MIDIInComboBox");
  Label4 = MakeLabel(p, "Label4", "MIDI OUT Port:");
  MIDIOutComboBox = new PortComboBox(p);
  MIDIOutComboBox->setObjectName("MIDIOutComboBox");

  StatusLabel = MakeLabel(p, "StatusLabel", "");
  QFont bold;  // only the weight is the label's own: the size follows the window's font
  bold.setBold(true);
  StatusLabel->setFont(bold);

  OpenSysex = MakeButton(p, "OpenSysex", "Open Sysex File", kFileButtonWidth);
  StoreSysex = MakeButton(p, "StoreSysex", "Store Sysex File", kFileButtonWidth);
  WireSysexFileButtons();
  SendType = MakeLabel(p, "SendType", "no file loaded");

  Label28 = MakeLabel(p, "Label28", "Bytes to send:");
  BytesToSend = MakeLabel(p, "BytesToSend", "0");
  Label27 = MakeLabel(p, "Label27", "Blocks to send:");
  BlocksToSend = MakeLabel(p, "BlocksToSend", "0");
  Label24 = MakeLabel(p, "Label24", "Bytes received: ");
  BytesReceived = MakeLabel(p, "BytesReceived", "0");
  Label17 = MakeLabel(p, "Label17", "Blocks received:");
  BlocksReceived = MakeLabel(p, "BlocksReceived", "0");

  Label29 = MakeLabel(p, "Label29", "Delay between");
  Label30 = MakeLabel(p, "Label30", "SysEx Blocks:");
  // Each Run() of the transfer reads this value again through TransferControls(), so a change
  // during an upload reaches the job at its next poll.
  SysexSendSpeed = MakeSpin(p, "SysexSendSpeed", 0, 1000, 750);
  Label31 = MakeLabel(p, "Label31", "ms");
  Label43 = MakeLabel(p, "Label43", "Device ID:");
  DeviceID = MakeSpin(p, "DeviceID", 0, 7, 0);
  Label44 = MakeLabel(p, "Label44", "Bank Number:");
  // Counted from 1 on the page; transfer::BankByte() converts it when an upload or a dump request
  // starts.
  PatternNumber = MakeSpin(p, "PatternNumber", 1, 64, 1);

  SlowSendToKnobrig = MakeButton(p, "SlowSendToKnobrig", "Send Sysex", kTransferButtonWidth);
  // This button and the next start disabled, so neither can start a transfer until it is enabled
  // elsewhere.
  SlowSendToKnobrig->setEnabled(false);
  RequestSysexDump = MakeButton(p, "RequestSysexDump", "Request Sysex Dump", kTransferButtonWidth);
  RequestSysexDump->setEnabled(false);

  ListBox = new MessageLogView(p);
  ListBox->setObjectName("ListBox");
  new FollowsFont(ListBox, [log = ListBox] { SizeLogForSevenLines(log); });  // sized again at a new font
  // In a scroll area the mouse events go to the viewport, so the click is watched there and not on
  // the log itself.
  OnClick(ListBox->viewport(), [this] { ListBoxClick(); });

  NameForScreenReaders(*this);
  BuildVirtualBoxEntry();
  // TestKnob must exist by now. Its maximum is passed as the farthest sideways travel in pixels,
  // from which the banner works out its width.
  banner->SetParts(TestReleaseLabel, CrestURLLabel, TestKnob, TestKnob->Max());
  // These three are made before the layout call, which places the rescan button, the progress bar
  // and the cancel button.
  PortChoice = new PortChooser(*this);
  UploadProgress = new UploadProgressBar(p);
  CancelButton = new TransferCancelButton(*this, p);
  LayOutTransferPage(*this, banner);
  // Comes last because it connects widgets made above. It also creates the Transfer object that
  // the handlers use, so none of them may run before it.
  ConnectTransferHandlers();
}
