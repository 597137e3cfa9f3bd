#include "app/Unit1.h"

// Learn mode comes with the learn keys.
void TForm1::LearnPotClick() {}
void TForm1::LearnButtClick() {}
