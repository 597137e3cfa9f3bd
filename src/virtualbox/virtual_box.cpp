#include "app/Unit1.h"

// Hides the virtual box and rebuilds its controls from the bank; filled in with the virtual box.
void TForm1::RebuildVirtualBox() {}

// The virtual box's knobs follow the encoder page; filled in with the virtual box.
void TForm1::VirtualBoxEncoderChanged(int, EncoderPart) {}
