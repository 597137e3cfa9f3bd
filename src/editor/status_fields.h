#pragma once
#include <QStringList>

class QLabel;
class TCSpinEdit;
class TComboBox;

// What the encoder and the button page share about an entry's status byte (0x90..0xFF): its
// event type list, its channel field and the captions that follow the type.
namespace editor {

// "9 : Note On " .. "F : Meta Event ": item k stands for type nibble 9 + k.
const QStringList& EventTypeItems();

// Type nibble 9..F as an index 0..6 into the caption tables.
inline int TypeIndex(int status) { return (status >> 4) - 9; }
inline int WithType(int status, int typeIndex) { return (status & 0x0F) + (typeIndex + 9) * 16; }
inline int WithChannel(int status, int channel) { return status - (status & 0x0F) + (channel - 1); }

// Caption of the first data byte, the same on both pages.
const char* Byte1Caption(int status);

// Shows a status in its HEX label, event type list and channel field. The list and the channel
// carry the busy mark meanwhile, so their own handlers do not feed back into the status.
void ShowStatus(int status, QLabel* hex, TComboBox* type, TCSpinEdit* channel);

// Shows a data byte's two hexadecimal digits.
void ShowHex(QLabel* hex, int value);

}  // namespace editor
