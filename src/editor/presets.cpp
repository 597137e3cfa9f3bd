#include "app/Unit1.h"

// The presets are read, looked up and applied with the presets.
void TForm1::ReadPresets() {}
void TForm1::ShowPotPresetName() {}
void TForm1::ShowButtPresetName() {}
void TForm1::PotPresetNameChange() {}
void TForm1::ButtPresetNameChange() {}
