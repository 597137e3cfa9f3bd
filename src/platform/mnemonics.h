#pragma once
#include <QChar>

class QAbstractButton;
class QTabWidget;

// Alt+letter mnemonics for controls whose texts stay exactly as they are (no '&' in them): the
// letter becomes the control's shortcut, and the control draws its first occurrence underlined,
// as Qt draws a mnemonic written into the text. Pick letters that no other control shown at the
// same time uses, or neither works.

// Alt+letter clicks the button (or toggles the check box) while it is shown and enabled. Setting
// a new text later drops the shortcut, as QAbstractButton does; give it again after that.
void GiveMnemonic(QAbstractButton* button, QChar letter);

// Alt+letter shows tab `index` while that tab is visible and enabled.
void GiveTabMnemonic(QTabWidget* tabs, int index, QChar letter);
