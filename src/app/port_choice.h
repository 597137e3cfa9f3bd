#pragma once
#include <QString>

class QComboBox;

// Port lists hold "None" and then the devices' full names; a device is known by its stable name,
// without the numbers the MIDI system hands out afresh on every run.

// Stable name of the device a port list shows; empty for "None" or no selection.
QString ChosenPortName(const QComboBox* list);

// Selects the device of that stable name; false (and nothing changes) when the list lacks it.
bool ChoosePortNamed(QComboBox* list, const QString& stableName);
