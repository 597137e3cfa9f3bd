#include "app/Unit1.h"

// The editor pages are built with the bank editor.
void TForm1::BuildBoxConfigPage() {}
void TForm1::BuildEncoderPage() {}
void TForm1::BuildButtonPage() {}
void TForm1::SelectFirstEventTypes() {}
