#pragma once

// Places of the virtual box's generated controls, in client coordinates of its window; the window
// sizes are outer sizes.
namespace emulation {

constexpr int KnobsPerRow = 16;
constexpr int KnobPitch = 50;
constexpr int LeftMargin = 30;
constexpr int RowPitch = 60;
constexpr int KnobTop = 120;
constexpr int ExtraHeight = 20;
constexpr int KnobSize = 40;
constexpr int LabelOffset = 40;
constexpr int ButtonAreaHeight = 180;

constexpr int ValueLabelHeight = 20;
constexpr int ButtonSize = 25;
constexpr int ButtonRowPitch = 30;
constexpr int ButtonIndent = 8;
constexpr int GroupButtonLeft = 625;
constexpr int GroupButtonWidth = 100;
constexpr int GroupPlusTop = 22;
constexpr int GroupMinusTop = 54;
constexpr int GroupPlusTag = 1001;
constexpr int GroupMinusTag = 1002;

constexpr int MaxKnobs = 256;
constexpr int ButtonRows = 4;

struct Rect {
  int left, top, width, height;
  bool operator==(const Rect&) const = default;
};

constexpr int WindowWidth() { return 2 * LeftMargin + KnobPitch * KnobsPerRow; }

// Height of the knob area: whole rows of knobs plus the space above and below them.
constexpr int KnobAreaHeight(int knobCount) {
  return ((KnobsPerRow + knobCount - 1) / KnobsPerRow) * RowPitch + KnobTop + ExtraHeight;
}

constexpr Rect KnobRect(int i) {
  return {LeftMargin + KnobPitch * (i % KnobsPerRow), KnobTop + RowPitch * (i / KnobsPerRow), KnobSize, KnobSize};
}

constexpr Rect ValueLabelRect(int i) {
  const Rect k = KnobRect(i);
  return {k.left, k.top + LabelOffset, KnobSize, ValueLabelHeight};
}

// Numbered button b; buttonTop is the height of the knob area, where the button rows begin.
constexpr Rect ButtonRect(int b, int buttonTop) {
  return {LeftMargin + KnobPitch * (b % KnobsPerRow) + ButtonIndent, buttonTop + ButtonRowPitch * (b / KnobsPerRow),
          ButtonSize, ButtonSize};
}

}  // namespace emulation
