#pragma once
#include <QString>
#include <QStringList>
#include <string>

#include "bank/field_table.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QWidget;
class TCSpinEdit;
class TComboBox;

// Builders for the editor pages' controls: each gets its name as objectName and a "Tag" of 0.
namespace editor {

TCSpinEdit* NewSpin(QWidget* parent, const char* name, int minValue, int maxValue, int value);
TCSpinEdit* NewSpin(QWidget* parent, const char* name, bank::Range range, int value);
TComboBox* NewList(QWidget* parent, const char* name, const QStringList& items);
TComboBox* NewEditableList(QWidget* parent, const char* name, const QStringList& items);
// At its narrowest, the list still shows its longest item whole, and needs no more room for it.
void FitToItems(TComboBox* list);
QLineEdit* NewEdit(QWidget* parent, const char* name, int maxLength, const QString& text);
QCheckBox* NewCheck(QWidget* parent, const char* name, const QString& caption);
QLabel* NewLabel(QWidget* parent, const char* name, const QString& text);
// A caption beside its field, right-aligned towards it.
QLabel* NewCaption(QWidget* parent, const QString& text, QWidget* field, const char* name = nullptr);
// A HEX field: two digits in a fixed-width font.
QLabel* NewHex(QWidget* parent, const char* name, const QString& text);

// The texts of a list's items, in value order.
QStringList ItemTexts(const bank::ListField& list);

// Image text and shown text: every character is one byte, masked to 7 bits when stored.
std::string ToImageText(const QString& text);
QString FromImageText(const std::string& text);

}  // namespace editor
