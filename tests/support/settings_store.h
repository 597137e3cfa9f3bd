#pragma once
#include <QMap>
#include <QSettings>
#include <QString>

// The program's settings store, as the tests prepare and read it.
inline QSettings ProgramSettings() { return QSettings("Knobrig", "vKnobrig64E"); }

// Replaces every stored value by `values`.
inline void StoreSettings(const QMap<QString, QString>& values) {
  QSettings s = ProgramSettings();
  s.clear();
  for (auto it = values.begin(); it != values.end(); ++it) s.setValue(it.key(), it.value());
  s.sync();
}

// The status colour a label's text is drawn in: "red", "blue" or "teal" (in the shade for the
// window's palette), else the colour's own name.
QString StatusColourOf(const class QLabel* label);
