#include "port_choice.h"

#include <QComboBox>
#include <QPushButton>
#include <string>
#include <vector>

#include "Unit1.h"
#include "platform/midi_ports.h"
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
template <typename Port>
void RefillPortList(QComboBox* list, const Port* port, const QString& chosen) {
  list->clear();
  list->addItem("None");
  for (int i = 0; i < port->NumDevs(); ++i) list->addItem(port->DeviceName(i));
  list->setCurrentIndex(0);
  ChoosePortNamed(list, chosen);
}

}  // namespace

void TForm1::BuildPortRescan() {
  RescanPorts = new QPushButton("Rescan", FileSheet);
  RescanPorts->setObjectName("RescanPorts");
  RescanPorts->setProperty("Tag", 0);
  RescanPorts->setGeometry(490, 96, 72, 26);
  RescanPorts->setToolTip("Read the MIDI ports again, after a device was plugged in or out");
  connect(RescanPorts, &QPushButton::clicked, this, [this] { RescanPortsClick(); });
  // A port the user picks ends the note about the one that went.
  for (QComboBox* list : {MIDIInComboBox, MIDIOutComboBox}) {
    connect(list, &QComboBox::activated, this, [this] {
      VanishedInPort.clear();
      VanishedOutPort.clear();
      UpdateButtonStatus();
    });
  }
}

void TForm1::FillPortLists() {
  RefillPortList(MIDIOutComboBox, MidiOut1, WantedPortName(MIDIOutComboBox));
  RefillPortList(MIDIInComboBox, MidiIn1, WantedPortName(MIDIInComboBox));
}

QString TForm1::WantedPortName(const QComboBox* list) const {
  const QString chosen = ChosenPortName(list);
  if (!chosen.isEmpty() || list->currentIndex() > 0) return chosen;
  return list == MIDIInComboBox ? VanishedInPort : VanishedOutPort;
}

void TForm1::RescanPortsClick() {
  if (TransferInProgress()) return;  // reopening the ports would cut the transfer off
  const QString in = WantedPortName(MIDIInComboBox);
  const QString out = WantedPortName(MIDIOutComboBox);
  MidiIn1->Rescan();
  MidiOut1->Rescan();
  RefillPortList(MIDIOutComboBox, MidiOut1, out);
  RefillPortList(MIDIInComboBox, MidiIn1, in);
  VanishedInPort = !in.isEmpty() && MIDIInComboBox->currentIndex() < 1 ? in : QString();
  VanishedOutPort = !out.isEmpty() && MIDIOutComboBox->currentIndex() < 1 ? out : QString();
  if (!VanishedInPort.isEmpty()) WriteMsg("MIDI IN Port '" + VanishedInPort.toStdString() + "' not found, None selected");
  if (!VanishedOutPort.isEmpty())
    WriteMsg("MIDI OUT Port '" + VanishedOutPort.toStdString() + "' not found, None selected");
  UpdateMIDIPorts();
}
