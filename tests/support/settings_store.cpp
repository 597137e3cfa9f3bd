/*
 * Names the status colour of a label by comparing its text colour with the shades for its window's
 * palette.
 */
#include "settings_store.h"

#include <QLabel>

#include "app/status_shades.h"

QString StatusColourOf(const QLabel* label) {
  // Applies any pending style first, since that can change the palette read next.
  const_cast<QLabel*>(label)->ensurePolished();
  const QColor shown = label->palette().color(QPalette::WindowText);
  const QPalette& palette = label->window()->palette();
  using C = transfer::StatusColour;
  for (auto [colour, name] : {std::pair{C::Red, "red"}, std::pair{C::Blue, "blue"}, std::pair{C::Teal, "teal"}})
    if (shown == StatusShade(colour, palette)) return name;
  return shown.name();
}
