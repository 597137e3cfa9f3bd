#pragma once
#include <QString>
#include <cstdint>

class QAbstractSpinBox;
class QWidget;
class TComboBox;

// Drives the editor's controls as a user would.

// Replaces the field's text by typing and commits it with Enter.
void TypeInto(QAbstractSpinBox* field, const QString& text);
// Picks item `index` from the list, as a click in its pop-up does.
void UserPick(TComboBox* list, int index);
// Types into an editable list's text (appended to what it shows).
void TypeIntoList(TComboBox* list, const QString& text);
// The caption shown beside a field.
QString CaptionOf(QWidget* field);

// The module's bank image, byte by byte.
uint8_t& ImageByte(int offset);
// True when every byte of the bank image is 7-bit.
bool ImageIsSevenBit();
