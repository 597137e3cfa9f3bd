#include "port_choice.h"

#include <QComboBox>
#include <QPushButton>
#include <QSettings>
#include <QTimer>
#include <string>
#include <vector>

#include "Unit1.h"
#include "platform/message_log_view.h"
#include "platform/midi_ports.h"
#include "platform/midi_sysex_assembly_core.h"
#include "port_list_marks.h"
#include "platform/port_names_core.h"

QString ChosenPortName(const QComboBox* list) {
  if (list->currentIndex() < 1) return {};
  return QString::fromStdString(ports::StableName(list->currentText().toStdString()));
}

bool ChoosePortNamed(QComboBox* list, const QString& stableName) {
  std::vector<std::string> devices;
  for (int i = 1; i < list->count(); ++i) devices.push_back(list->itemText(i).toStdString());
  const int k = ports::FindByStableName(devices, stableName.toStdString());
  if (k < 0) return false;
  list->setCurrentIndex(k + 1);
  return true;
}

namespace {

// "None", then the component's devices in its order; the device chosen before stays chosen by
// its name, and "None" stands where it has gone.
void RefillPortList(QComboBox* list, const TMidiPort* port, const QString& chosen) {
  list->clear();
  list->addItem("None");
  for (int i = 0; i < port->NumDevs(); ++i) {
    list->addItem(port->DeviceName(i));
    MarkPortItem(list, i + 1, port->DeviceSystem(i));
  }
  list->setCurrentIndex(0);
  ChoosePortNamed(list, chosen);
}

}  // namespace

PortChooser::PortChooser(TForm1& form) : QObject(&form), form_(form) {
  rescan_ = new QPushButton("Rescan", form.FileSheet);
  rescan_->setObjectName("RescanPorts");
  rescan_->setProperty("Tag", 0);
  rescan_->setToolTip("Read the MIDI ports again, after a device was plugged in or out");
  connect(rescan_, &QPushButton::clicked, this, [this] { RescanClick(); });
  // A port the user picks ends the note about the one that went.
  for (QComboBox* list : {form.MIDIInComboBox, form.MIDIOutComboBox}) {
    connect(list, &QComboBox::activated, this, [this] {
      vanishedIn_.clear();
      vanishedOut_.clear();
      StopAwaiting();
      form_.UpdateButtonStatus();
    });
  }
  // The chosen ports may come back some time after their server.
  awaitTimer_ = new QTimer(this);
  awaitTimer_->setInterval(kAwaitMs);
  connect(awaitTimer_, &QTimer::timeout, this, [this] { ReopenAfterReturn(); });
}

void PortChooser::WatchPorts() {
  // Both components hear of a stopped MIDI system and of its return; the log says each once.
  for (TMidiPort* port : {static_cast<TMidiPort*>(form_.MidiIn1), static_cast<TMidiPort*>(form_.MidiOut1)}) {
    connect(port, &TMidiPort::MidiSystemStopped, this, [this](const QString& system) {
      if (!stoppedNoted_) {
        form_.WriteMsg("The " + system.toStdString() +
                       " server has stopped: its MIDI ports are closed until it runs again.");
      }
      stoppedNoted_ = true;
      serverDown_ = true;
      form_.UpdateButtonStatus();
    });
    connect(port, &TMidiPort::MidiSystemReturned, this, [this](const QString& system) {
      if (!serverDown_) return;  // heard from the other component already
      serverDown_ = false;
      stoppedNoted_ = false;
      returned_ = system;
      ReopenAfterReturn();
    });
  }
  connect(form_.MidiIn1, &TMidiIn::OnLost, this, [this](int count) {
    form_.WriteMsg("MIDI IN: " + std::to_string(count) + " messages lost, the program could not keep up");
  });
  // Dumps back to back give the same few lines thousands of times: the log holds them back meanwhile.
  connect(form_.MidiIn1, &TMidiIn::InputFlowing, this, [this](bool flowing) { form_.ListBox->HoldRepeats(flowing); });
  connect(form_.MidiIn1, &TMidiIn::OnTooLong, this, [this](int count) {
    form_.WriteMsg("MIDI IN: " + std::to_string(count) + " SysEx message" + (count == 1 ? "" : "s") +
                   " longer than " + std::to_string(midi::SysexAssembler::kMaxCollected) + " bytes dropped");
  });
}

void PortChooser::FillLists() {
  // The first reading waits for the MIDI systems' clients, which open while the window is built.
  for (TMidiPort* port : {static_cast<TMidiPort*>(form_.MidiOut1), static_cast<TMidiPort*>(form_.MidiIn1)})
    if (!port->DevicesRead()) port->Rescan();
  RefillPortList(form_.MIDIOutComboBox, form_.MidiOut1, WantedName(form_.MIDIOutComboBox));
  RefillPortList(form_.MIDIInComboBox, form_.MidiIn1, WantedName(form_.MIDIInComboBox));
  NoteMissingSystems();
}

void PortChooser::NoteMissingSystems() {
  const bool none = !form_.MidiIn1->AnySystem() && !form_.MidiOut1->AnySystem();
  // Two lines, each as narrow as the log at the smallest font.
  if (none && !noSystemNoted_)
    form_.WriteMsgs({"No MIDI system found: neither the ALSA sequencer nor a JACK server runs.",
                     "Start one, then press Rescan."});
  noSystemNoted_ = none;
}

QString PortChooser::WantedName(const QComboBox* list) const {
  const QString chosen = ChosenPortName(list);
  if (!chosen.isEmpty() || list->currentIndex() > 0) return chosen;
  return list == form_.MIDIInComboBox ? vanishedIn_ : vanishedOut_;
}

void PortChooser::RestoreNames(const QSettings& s) {
  // Numbers change when devices come and go; a name that is still there wins.
  ChoosePortNamed(form_.MIDIInComboBox, s.value("MIDI_IN_PORT_NAME").toString());
  ChoosePortNamed(form_.MIDIOutComboBox, s.value("MIDI_OUT_PORT_NAME").toString());
}

void PortChooser::SaveNames(QSettings& s) const {
  // A port unplugged for now is taken again when it is back at the next start.
  s.setValue("MIDI_IN_PORT_NAME", WantedName(form_.MIDIInComboBox));
  s.setValue("MIDI_OUT_PORT_NAME", WantedName(form_.MIDIOutComboBox));
}

void PortChooser::SetRescanEnabled(bool on) { rescan_->setEnabled(on); }

void PortChooser::RescanClick() {
  if (form_.TransferInProgress()) return;  // reopening the ports would cut the transfer off
  const QString in = WantedName(form_.MIDIInComboBox);
  const QString out = WantedName(form_.MIDIOutComboBox);
  stoppedNoted_ = false;
  StopAwaiting();
  form_.MidiIn1->Rescan();
  form_.MidiOut1->Rescan();
  RefillPortList(form_.MIDIOutComboBox, form_.MidiOut1, out);
  RefillPortList(form_.MIDIInComboBox, form_.MidiIn1, in);
  NoteMissingSystems();
  vanishedIn_ = !in.isEmpty() && form_.MIDIInComboBox->currentIndex() < 1 ? in : QString();
  vanishedOut_ = !out.isEmpty() && form_.MIDIOutComboBox->currentIndex() < 1 ? out : QString();
  if (InGone()) form_.WriteMsg("MIDI IN Port '" + vanishedIn_.toStdString() + "' not found, None selected");
  if (OutGone()) form_.WriteMsg("MIDI OUT Port '" + vanishedOut_.toStdString() + "' not found, None selected");
  form_.UpdateMIDIPorts();
}

bool PortChooser::Listed(TMidiPort* port, const QString& stableName) {
  return !stableName.isEmpty() && ports::FindByStableName(port->CurrentDeviceNames(), stableName.toStdString()) >= 0;
}

void PortChooser::StopAwaiting() {
  returned_.clear();
  portsAwaited_ = false;
  putOff_ = false;
  awaitTimer_->stop();
}

void PortChooser::TransfersChanged() {
  if (!putOff_ || form_.TransferInProgress()) return;
  putOff_ = false;
  // After the handler that ended the transfer, not inside it.
  QMetaObject::invokeMethod(this, [this] { ReopenAfterReturn(); }, Qt::QueuedConnection);
}

// The server runs again: the chosen ports are reopened by name as soon as they are there, and the
// log says so once.
void PortChooser::ReopenAfterReturn() {
  if (returned_.isEmpty()) return;
  if (form_.TransferInProgress()) {
    putOff_ = true;  // reopening the ports would cut the transfer off
    awaitTimer_->start();
    return;
  }
  // While ports are awaited, the lists and the open port stay as they are until one of them is
  // there: a rescan would reorder the lists and reopen both ports every time.
  if (portsAwaited_ && !Listed(form_.MidiIn1, vanishedIn_) && !Listed(form_.MidiOut1, vanishedOut_)) return;
  const QString in = WantedName(form_.MIDIInComboBox);
  const QString out = WantedName(form_.MIDIOutComboBox);
  form_.MidiIn1->Rescan();
  form_.MidiOut1->Rescan();
  RefillPortList(form_.MIDIOutComboBox, form_.MidiOut1, out);
  RefillPortList(form_.MIDIInComboBox, form_.MidiIn1, in);
  vanishedIn_ = !in.isEmpty() && form_.MIDIInComboBox->currentIndex() < 1 ? in : QString();
  vanishedOut_ = !out.isEmpty() && form_.MIDIOutComboBox->currentIndex() < 1 ? out : QString();
  form_.UpdateMIDIPorts();
  if (InGone() || OutGone()) {
    portsAwaited_ = true;
    awaitTimer_->start();
    return;
  }
  const bool chosen = !in.isEmpty() || !out.isEmpty();
  form_.WriteMsg("The " + returned_.toStdString() + " server runs again" +
                 (chosen ? ": the chosen MIDI ports are open again." : "."));
  StopAwaiting();
}
