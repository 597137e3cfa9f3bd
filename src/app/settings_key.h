#pragma once
#include <QSettings>

// The program's key in the per-user settings store; every value in it is text.
inline QSettings SettingsKey() { return QSettings("Knobrig", "vKnobrig64E"); }
