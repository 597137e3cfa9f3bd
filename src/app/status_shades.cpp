/*
 * Text shades are fitted to the palette's window colour by contrast ratio, and a filter on the
 * window fits them again whenever its palette changes.
 */
#include "status_shades.h"

#include <QEvent>
#include <QLabel>
#include <QPalette>

#include "Unit1.h"
#include "platform/contrast_core.h"

namespace {

// A little above the guidelines' 4.5:1, for the tab page drawn a shade off the window colour.
constexpr double kRatio = 4.7;

contrast::Rgb ToRgb(const QColor& c) { return {c.red(), c.green(), c.blue()}; }

QColor Readable(const QColor& wanted, const QPalette& palette) {
  const contrast::Rgb c = contrast::ReadableOn(ToRgb(wanted), ToRgb(palette.color(QPalette::Window)), kRatio);
  return QColor(c.r, c.g, c.b);
}

}  // namespace

QColor StatusShade(transfer::StatusColour colour, const QPalette& palette) {
  switch (colour) {
    case transfer::StatusColour::Red:
      return Readable(QColor(255, 0, 0), palette);
    case transfer::StatusColour::Blue:
      return Readable(QColor(0, 0, 255), palette);
    case transfer::StatusColour::Teal:
      // Teal leaves the switch for the final return, which so also covers a value outside the
      // enum.
      break;
  }
  return Readable(QColor(0, 128, 128), palette);
}

QColor LinkShade(const QPalette& palette) { return Readable(QColor(0, 0, 128), palette); }

void ShowInShade(QWidget* label, const QColor& shade) {
  // Changes a copy of the label's own palette, so its other colour roles stay as they were.
  QPalette pal = label->palette();
  pal.setColor(QPalette::WindowText, shade);
  label->setPalette(pal);
}

PaletteFollower::PaletteFollower(TForm1& form) : QObject(&form), form_(form) {
  setObjectName("PaletteFollower");
  form.installEventFilter(this);
}

void PaletteFollower::Recolour() {
  // Both steps set palettes on child labels, not on the window, so they don't trigger the filter
  // again.
  ShowInShade(form_.CrestURLLabel, LinkShade(form_.palette()));
  form_.UpdateButtonStatus();
}

bool PaletteFollower::eventFilter(QObject* watched, QEvent* event) {
  if (watched == &form_ && event->type() == QEvent::PaletteChange) Recolour();
  // The base returns false, so the window still handles the event itself.
  return QObject::eventFilter(watched, event);
}
