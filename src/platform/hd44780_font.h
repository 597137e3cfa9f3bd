#pragma once
#include <cstdint>

// The dot-matrix LCD's character set: 5 x 7 dots per character.
constexpr int kGlyphColumns = 5;
constexpr int kGlyphRows = 7;

// Seven rows of the character with this code; codes without a glyph give a blank.
const uint8_t* Hd44780Glyph(unsigned code);
