/*
 * Gives the top-level window its object name, title, starting position and size.
 */
#include "Unit2.h"

TZezozEriv::TZezozEriv(QWidget* parent) : QWidget(parent, Qt::Window) {
  setObjectName("ZezozEriv");
  setWindowTitle("Virtual Knobrig : Crest's ZezozEriv");
  move(81, 138);
  resize(694, 480);
}

TZezozEriv::~TZezozEriv() = default;
