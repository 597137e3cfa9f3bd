#include <QColor>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QPalette>
#include <QPushButton>
#include <QSettings>
#include <QTimer>
#include <algorithm>
#include <climits>
#include <cstdio>

#include "Unit1.h"
#include "port_choice.h"
#include "status_shades.h"
#include "settings_key.h"
#include "platform/midi_ports.h"
#include "platform/spin_edit.h"
#include "whole_box.h"
#include "transfer/transfer_status.h"

namespace {

QSettings Store() { return SettingsKey(); }

// The store writes its file only once it holds a value; the key exists from the first start on.
void CreateStoreIfMissing(const QSettings& s) {
  const QString file = s.fileName();
  if (QFileInfo::exists(file)) return;
  QFile created(file);
  if (!QDir().mkpath(QFileInfo(file).absolutePath()) || !created.open(QIODevice::Append))
    std::fprintf(stderr, "Settings could not be created at %s\n", qPrintable(file));
}

// A stored number; `fallback` when the value is absent, empty or not a number.
int StoredNumber(const QSettings& s, const char* key, int fallback) {
  bool ok = false;
  const qlonglong v = s.value(key).toString().trimmed().toLongLong(&ok);
  if (!ok) return fallback;
  return static_cast<int>(std::clamp<qlonglong>(v, INT_MIN, INT_MAX));
}

// A stored port index: beyond the devices or below 0 selects "None".
void SelectStoredPort(QComboBox* list, int index, int devices) {
  list->setCurrentIndex(index < 0 || index > devices ? 0 : index);
}

// Brings one port in line with its list: item k >= 1 opens device k - 1, "None" (or no
// selection) closes it. Choosing again retries an open that failed before.
void FollowList(QComboBox* list, TMidiPort* port) {
  const int k = list->currentIndex();
  port->SetUsing(false);
  if (k < 1) return;
  port->SetPort(k - 1);
  port->SetUsing(true);
}

}  // namespace

void TForm1::RestoreRegistry() {
  QSettings s = Store();
  CreateStoreIfMissing(s);
  SelectStoredPort(MIDIInComboBox, StoredNumber(s, "MIDI_IN_PORT", 0), MidiIn1->NumDevs());
  SelectStoredPort(MIDIOutComboBox, StoredNumber(s, "MIDI_OUT_PORT", 0), MidiOut1->NumDevs());
  PortChoice->RestoreNames(s);
  UpdateMIDIPorts();
  SysexSendSpeed->setValue(StoredNumber(s, "BLOCK_DELAY", 750));
  DeviceID->setValue(StoredNumber(s, "DEVICE_ID", 0));
  PatternNumber->setValue(StoredNumber(s, "PATTERN_NUMBER", 1));
  const QString programFolder = DefaultDialogFolder(QCoreApplication::applicationDirPath());
  const QString save = s.value("SAVE_PATH").toString();
  SetSaveDialogFolder(save.isEmpty() ? programFolder : save);
  const QString open = s.value("OPEN_PATH").toString();
  SetOpenDialogFolder(open.isEmpty() ? programFolder : open);
}

void TForm1::SaveRegistry() {
  // Closing never depends on the store: a failed write is reported and the window closes.
  try {
    QSettings s = Store();
    s.setValue("MIDI_IN_PORT", QString::number(MIDIInComboBox->currentIndex()));
    s.setValue("MIDI_OUT_PORT", QString::number(MIDIOutComboBox->currentIndex()));
    s.setValue("BLOCK_DELAY", QString::number(SysexSendSpeed->value()));
    s.setValue("DEVICE_ID", QString::number(DeviceID->value()));
    s.setValue("PATTERN_NUMBER", QString::number(PatternNumber->value()));
    s.setValue("SAVE_PATH", SaveDialogFolder());
    s.setValue("OPEN_PATH", OpenDialogFolder());
    PortChoice->SaveNames(s);
    s.sync();
    if (s.status() != QSettings::NoError)
      std::fprintf(stderr, "Settings could not be saved to %s\n", qPrintable(s.fileName()));
  } catch (...) {
    std::fprintf(stderr, "Settings could not be saved\n");
  }
}

void TForm1::UpdateMIDIPorts() {
  FollowList(MIDIInComboBox, MidiIn1);
  FollowList(MIDIOutComboBox, MidiOut1);
  UpdateButtonStatus();
}

void TForm1::MIDIOutComboBoxChange() { UpdateMIDIPorts(); }

void TForm1::UpdateButtonStatus() {
  const transfer::TransferStatus st = transfer::StatusFor({
      MIDIInComboBox->currentIndex() >= 1,
      MidiIn1->LastOpenResult() != 0,
      MIDIOutComboBox->currentIndex() >= 1,
      MidiOut1->LastOpenResult() != 0,
      UploadInProgress(),
      PortChoice->InGone(),
      PortChoice->OutGone(),
  });
  // With no MIDI system at all, "None" would be all a user sees: the status says why.
  const bool noSystem = !MidiIn1->AnySystem() && !MidiOut1->AnySystem();
  StatusLabel->setText(noSystem ? QString(PortChooser::kNoSystemStatus) : QString(st.text));
  const QColor shade = StatusShade(st.colour, palette());
  QPalette pal = StatusLabel->palette();
  pal.setColor(QPalette::WindowText, shade);
  StatusLabel->setPalette(pal);
  // A transfer once started cannot be started again until it has ended.
  const bool buttons = st.transferButtonsEnabled && !TransferInProgress();
  SlowSendToKnobrig->setEnabled(buttons);
  RequestSysexDump->setEnabled(buttons);
  MIDIInComboBox->setEnabled(st.portListsEnabled);
  MIDIOutComboBox->setEnabled(st.portListsEnabled);
  PortChoice->SetRescanEnabled(st.portListsEnabled && !TransferInProgress());
  PortChoice->TransfersChanged();
  if (WholeBox) WholeBox->UpdateButtons(st.transferButtonsEnabled);
}

QString TForm1::SaveDialogFolder() const { return SysexSaveDialog.InitialDir; }
void TForm1::SetSaveDialogFolder(const QString& folder) { SysexSaveDialog.InitialDir = folder; }
QString TForm1::OpenDialogFolder() const { return SysexOpenDialog.InitialDir; }
void TForm1::SetOpenDialogFolder(const QString& folder) { SysexOpenDialog.InitialDir = folder; }
