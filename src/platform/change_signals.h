#pragma once
#include <functional>

class QCheckBox;
class QLineEdit;
class QSpinBox;
class TComboBox;

// Which Qt signal stands for a control's change or click handler:
// - spin and text fields: whenever the shown value changes, by the user or the program;
// - drop-down lists: only on a user action (TComboBox::Change);
// - check boxes: whenever the checked state changes, by the user or the program.
void OnChange(QSpinBox* control, std::function<void()> handler);
void OnChange(QLineEdit* control, std::function<void()> handler);
void OnChange(TComboBox* control, std::function<void()> handler);
void OnStateChange(QCheckBox* control, std::function<void()> handler);
