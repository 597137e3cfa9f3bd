/*
 * Arranges controls that the caller has already made into the rows and columns of an editor page.
 * The event and option rows fill separate columns of one grid and each count from row 0, so either
 * may be added first. The preset rows start below whatever the grid already holds and therefore go
 * in last.
 */
#include "page_layout.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "page_widgets.h"
#include "platform/combo_box.h"
#include "platform/group_box.h"
#include "platform/spin_edit.h"
#include "platform/value_label.h"

namespace editor {

namespace {
// Grid columns of the "Properties" group.
enum { kCaption = 0, kField = 1, kHex = 2, kGap = 3, kOptionCaption = 4, kOption = 5, kColumns = 6 };
}  // namespace

QVBoxLayout* NewPageLayout(QWidget* page) {
  auto* l = new QVBoxLayout(page);
  l->setContentsMargins(8, 8, 8, 8);
  l->setSpacing(8);
  return l;
}

QGroupBox* NewGroup(QWidget* page, const char* title) {
  auto* g = new TGroupBox(title, page);
  g->setProperty("Tag", 0);
  return g;
}

QGridLayout* NewGroupGrid(QGroupBox* group) {
  // CaptionLabel looks for this grid type when its text changes; in a plain QGridLayout, a text
  // with different size hints could not be treated as leaving the layout unchanged.
  auto* grid = new ValueLabelGrid(group);
  grid->setContentsMargins(10, 8, 10, 10);
  grid->setHorizontalSpacing(8);
  grid->setVerticalSpacing(7);
  grid->setColumnMinimumWidth(kHex, 28);
  grid->setColumnMinimumWidth(kGap, 12);
  // The gap is the one column with stretch, so it takes the spare width and keeps the options to
  // the right.
  grid->setColumnStretch(kGap, 1);
  return grid;
}

void AddSelectorRow(QVBoxLayout* page, std::initializer_list<Captioned> selectors) {
  auto* row = new QHBoxLayout;
  row->setSpacing(6);
  bool first = true;
  for (const Captioned& s : selectors) {
    if (!first) row->addSpacing(18);
    first = false;
    row->addWidget(s.caption);
    row->addWidget(s.field);
  }
  row->addStretch(1);
  // The row was created without a parent; the page layout takes ownership of it here.
  page->addLayout(row);
}

void AddEventRows(QGridLayout* grid, QWidget* group, TComboBox* type, QLabel* channelCaption, TCSpinEdit* channel,
                  std::initializer_list<HexRow> bytes) {
  grid->addWidget(NewCaption(group, "Event Type :", type), 0, kCaption);
  // Spans 3 - 1 + 1 = 3 columns, from the field through the gap, and ends before the options.
  grid->addWidget(type, 0, kField, 1, kGap - kField + 1, Qt::AlignLeft);
  grid->addWidget(channelCaption, 1, kCaption);
  grid->addWidget(channel, 1, kField, Qt::AlignLeft);
  grid->addWidget(NewLabel(group, nullptr, "HEX"), 2, kHex, Qt::AlignCenter | Qt::AlignBottom);
  // Rows 0 to 2 hold the type, the channel and the HEX heading, so four bytes take rows 3 to 6.
  int row = 3;
  for (const HexRow& b : bytes) {
    grid->addWidget(b.caption, row, kCaption);
    grid->addWidget(b.field, row, kField, Qt::AlignLeft);
    grid->addWidget(b.hex, row, kHex);
    ++row;
  }
}

void AddOptionRows(QGridLayout* grid, std::initializer_list<Captioned> options) {
  int row = 0;
  for (const Captioned& o : options) {
    grid->addWidget(o.caption, row, kOptionCaption);
    grid->addWidget(o.field, row, kOption);
    ++row;
  }
}

void AddPresetRows(QGridLayout* grid, QLabel* caption, TComboBox* preset, std::initializer_list<QCheckBox*> checks) {
  // With rows 0 to 6 in use this is 7: row 7 becomes a small gap, the preset goes in row 8 and the
  // check boxes in row 9.
  const int row = grid->rowCount();
  grid->setRowMinimumHeight(row, 6);
  grid->addWidget(caption, row + 1, kCaption);
  grid->addWidget(preset, row + 1, kField, 1, kColumns - kField);
  auto* boxes = new QHBoxLayout;
  boxes->setSpacing(18);
  for (QCheckBox* c : checks) boxes->addWidget(c);
  boxes->addStretch(1);
  grid->addLayout(boxes, row + 2, kField, 1, kColumns - kField);
}

}  // namespace editor
