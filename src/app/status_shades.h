#pragma once
#include <QColor>
#include <QObject>

#include "transfer/transfer_status.h"

class QPalette;
class QWidget;
class TForm1;

// The status line's red, blue and teal and the address's navy, each in the shade that can be read
// on the palette's window colour (light or dark), keeping its meaning.
QColor StatusShade(transfer::StatusColour colour, const QPalette& palette);
QColor LinkShade(const QPalette& palette);
// Through the palette: a style sheet would keep the label's font when the desktop's changes.
void ShowInShade(QWidget* label, const QColor& shade);

// Gives the status line and the address their shades again when the desktop's palette changes,
// as when it switches between light and dark while the program runs. Owned by the window.
class PaletteFollower : public QObject {
 public:
  explicit PaletteFollower(TForm1& form);
  void Recolour();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  TForm1& form_;
};
