#include <QComboBox>
#include <QFont>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>

#include "Unit1.h"
#include "port_choice.h"
#include "platform/click_filter.h"
#include "platform/spin_edit.h"
#include "upload_progress.h"

namespace {

QLabel* MakeLabel(QWidget* page, const char* name, const QString& text, int x, int y, int w = 120, int h = 16) {
  auto* l = new QLabel(text, page);
  l->setObjectName(name);
  l->setGeometry(x, y, w, h);
  l->setProperty("Tag", 0);
  return l;
}

QPushButton* MakeButton(QWidget* page, const char* name, const QString& text, int x, int y, int w, int h = 26) {
  auto* b = new QPushButton(text, page);
  b->setObjectName(name);
  b->setGeometry(x, y, w, h);
  b->setProperty("Tag", 0);
  return b;
}

TCSpinEdit* MakeSpin(QWidget* page, const char* name, int lo, int hi, int value, int x, int y, int w = 70) {
  auto* s = new TCSpinEdit(lo, hi, value, page);
  s->setObjectName(name);
  s->setGeometry(x, y, w, 24);
  return s;
}

}  // namespace

void TForm1::BuildTransferPage() {
  QWidget* p = FileSheet;

  TestReleaseLabel = MakeLabel(p, "TestReleaseLabel", "Release : ", 16, 8, 300);
  CrestURLLabel = MakeLabel(p, "CrestURLLabel", "https://knobrig.invalid/knobrig64e", 16, 22, 300);
  CrestURLLabel->setCursor(Qt::PointingHandCursor);
  CrestURLLabel->setStyleSheet("color: navy; text-decoration: underline;");
  OnClick(CrestURLLabel, [this] { CrestURLLabelClick(); });

  HintsButton = MakeButton(p, "HintsButton", "About/Hints ...", 418, 8, 144);
  connect(HintsButton, &QPushButton::clicked, this, [this] { HintsButtonClick(); });
  ShowZezozEriv = MakeButton(p, "ShowZezozEriv", "Virtual Box", 418, 40, 144);

  Label23 = MakeLabel(p, "Label23", "MIDI IN Port:", 16, 86, 100);
  MIDIInComboBox = new QComboBox(p);
  MIDIInComboBox->setObjectName("MIDIInComboBox");
  MIDIInComboBox->setGeometry(120, 82, 362, 24);
  Label4 = MakeLabel(p, "Label4", "MIDI OUT Port:", 16, 116, 100);
  MIDIOutComboBox = new QComboBox(p);
  MIDIOutComboBox->setObjectName("MIDIOutComboBox");
  MIDIOutComboBox->setGeometry(120, 112, 362, 24);

  StatusLabel = MakeLabel(p, "StatusLabel", "", 120, 142, 442, 18);
  QFont bold = StatusLabel->font();
  bold.setBold(true);
  StatusLabel->setFont(bold);

  OpenSysex = MakeButton(p, "OpenSysex", "Open Sysex File", 16, 172, 130);
  StoreSysex = MakeButton(p, "StoreSysex", "Store Sysex File", 16, 204, 130);
  WireSysexFileButtons();
  SendType = MakeLabel(p, "SendType", "no file loaded", 16, 236, 180);

  Label28 = MakeLabel(p, "Label28", "Bytes to send:", 160, 172, 100);
  BytesToSend = MakeLabel(p, "BytesToSend", "0", 262, 172, 50);
  Label27 = MakeLabel(p, "Label27", "Blocks to send:", 160, 190, 100);
  BlocksToSend = MakeLabel(p, "BlocksToSend", "0", 262, 190, 50);
  Label24 = MakeLabel(p, "Label24", "Bytes received: ", 160, 214, 100);
  BytesReceived = MakeLabel(p, "BytesReceived", "0", 262, 214, 50);
  Label17 = MakeLabel(p, "Label17", "Blocks received:", 160, 232, 100);
  BlocksReceived = MakeLabel(p, "BlocksReceived", "0", 262, 232, 50);

  Label29 = MakeLabel(p, "Label29", "Delay between", 318, 168, 100);
  Label30 = MakeLabel(p, "Label30", "SysEx Blocks:", 318, 182, 100);
  SysexSendSpeed = MakeSpin(p, "SysexSendSpeed", 0, 1000, 750, 318, 200, 70);
  Label31 = MakeLabel(p, "Label31", "ms", 392, 204, 20);
  Label43 = MakeLabel(p, "Label43", "Device ID:", 318, 232, 80);
  DeviceID = MakeSpin(p, "DeviceID", 0, 7, 0, 318, 248, 70);
  Label44 = MakeLabel(p, "Label44", "Bank Number:", 318, 278, 90);
  PatternNumber = MakeSpin(p, "PatternNumber", 1, 64, 1, 318, 294, 70);

  SlowSendToKnobrig = MakeButton(p, "SlowSendToKnobrig", "Send Sysex", 418, 172, 144);
  SlowSendToKnobrig->setEnabled(false);
  RequestSysexDump = MakeButton(p, "RequestSysexDump", "Request Sysex Dump", 418, 204, 144);
  RequestSysexDump->setEnabled(false);

  ListBox = new QListWidget(p);
  ListBox->setObjectName("ListBox");
  ListBox->setGeometry(8, 326, 554, 97);
  ListBox->setUniformItemSizes(true);
  ListBox->setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
  ListBox->setSelectionMode(QAbstractItemView::NoSelection);
  QFont logFont = ListBox->font();
  logFont.setPixelSize(11);
  ListBox->setFont(logFont);
  ListBox->setStyleSheet("QListWidget::item { height: 13px; padding: 0px; }");
  OnClick(ListBox->viewport(), [this] { ListBoxClick(); });

  BuildVirtualBoxEntry();
  PortChoice = new PortChooser(*this);
  UploadProgress = new UploadProgressBar(p);
  ConnectTransferHandlers();
}
