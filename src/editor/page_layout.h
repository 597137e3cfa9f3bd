#pragma once
#include <initializer_list>

class QCheckBox;
class QGridLayout;
class QGroupBox;
class QLabel;
class QVBoxLayout;
class QWidget;
class TCSpinEdit;
class TComboBox;

// The shape that the encoder and the button page share: a row of selectors over a "Properties"
// group whose grid holds the event on the left (caption, field, HEX), the options on the right,
// and the preset and check boxes below.
namespace editor {

struct Captioned {
  QLabel* caption;
  QWidget* field;
};
struct HexRow {
  QLabel* caption;
  TCSpinEdit* field;
  QLabel* hex;
};

QVBoxLayout* NewPageLayout(QWidget* page);
QGroupBox* NewGroup(QWidget* page, const char* title);
QGridLayout* NewGroupGrid(QGroupBox* group);

void AddSelectorRow(QVBoxLayout* page, std::initializer_list<Captioned> selectors);
void AddEventRows(QGridLayout* grid, QWidget* group, TComboBox* type, QLabel* channelCaption, TCSpinEdit* channel,
                  std::initializer_list<HexRow> bytes);
void AddOptionRows(QGridLayout* grid, std::initializer_list<Captioned> options);
void AddPresetRows(QGridLayout* grid, QLabel* caption, TComboBox* preset, std::initializer_list<QCheckBox*> checks);

}  // namespace editor
