/*
 * Gives the date this source was compiled, not the program's last link.
 */
#include "Unit1.h"

QString TForm1::BuildDate() { return QStringLiteral(__DATE__); }
