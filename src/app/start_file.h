#pragma once
#include <QString>

class TForm1;

// Opens the bank file given on the command line as "Open Sysex File" opens it. A name that finds
// no file (a typing error, a file moved since) is logged and shown in the file error box once the
// window is up; the window starts with the bank it has.
void OpenStartFile(TForm1& form, const QString& fileName);
