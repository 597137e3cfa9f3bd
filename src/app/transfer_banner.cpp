/*
 * Lays out two text lines and a knob in rows that grow with the font, and tells the surrounding
 * layout how much room they take. Place() and minimumSizeHint() both work from LineHeight(), so
 * the space drawn in and the space reserved agree, and event() runs the placement again when font,
 * style or contents may have changed.
 */
#include "transfer_banner.h"

#include <QEvent>
#include <QLabel>
#include <algorithm>

namespace {
// The designed rows at the small default font: lines at 8 and 22, the knob at 24,40, 33 square.
constexpr int kTop = 8;
constexpr int kLineHeight = 14;
constexpr int kKnobLeft = 24;
constexpr int kKnobTop = 40;
constexpr int kKnobSize = 33;
constexpr int kLeft = 16;
}  // namespace

TransferBanner::TransferBanner(QWidget* parent) : QWidget(parent) {
  setObjectName("TransferBanner");
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void TransferBanner::SetParts(QLabel* release, QLabel* address, QWidget* knob, int knobTravel) {
  release_ = release;
  address_ = address;
  knob_ = knob;
  travel_ = knobTravel;
  Place();
  updateGeometry();
}

int TransferBanner::LineHeight() const {
  int h = kLineHeight;
  for (const QLabel* l : {release_.data(), address_.data()})
    if (l) h = std::max(h, l->sizeHint().height());
  return h;
}

QSize TransferBanner::minimumSizeHint() const {
  int text = 0;
  for (const QLabel* l : {release_.data(), address_.data()})
    if (l) text = std::max(text, l->sizeHint().width());
  const int lines = kTop + 2 * LineHeight();
  // With 14-pixel lines the text ends at 36 and the knob stays at 40; with 20-pixel lines it ends
  // at 48, the knob goes to 52 and the height is 85. Place() must use the same 4-pixel gap.
  const int knobTop = std::max(kKnobTop, lines + 4);
  return {kLeft + travel_ + text, knobTop + kKnobSize};
}

QSize TransferBanner::sizeHint() const { return minimumSizeHint(); }

bool TransferBanner::event(QEvent* e) {
  switch (e->type()) {
    case QEvent::FontChange:
    case QEvent::StyleChange:
    case QEvent::Polish:
    case QEvent::Show:
    // A label whose size hint changes posts this to its parent, so a longer text gets its new
    // width here.
    case QEvent::LayoutRequest:
      Place();
      updateGeometry();
      break;
    default:
      break;
  }
  return QWidget::event(e);
}

void TransferBanner::Place() {
  const int h = LineHeight();
  int y = kTop;
  for (QLabel* l : {release_.data(), address_.data()}) {
    if (!l) continue;
    l->setGeometry(l->x(), y, l->sizeHint().width(), h);
    y += h;
  }
  if (knob_) knob_->setGeometry(kKnobLeft, std::max(kKnobTop, y + 4), kKnobSize, kKnobSize);
}
