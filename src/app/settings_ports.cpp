#include "Unit1.h"

// Settings persistence and port selection: filled in with the MIDI port components.
void TForm1::RestoreRegistry() {}
void TForm1::SaveRegistry() {}
void TForm1::UpdateMIDIPorts() { UpdateButtonStatus(); }
void TForm1::MIDIOutComboBoxChange() { UpdateMIDIPorts(); }
void TForm1::UpdateButtonStatus() {}
