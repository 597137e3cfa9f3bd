/*
 * Measures the contrast of two colours from their luminance, and searches in steps of one percent
 * towards black and white for a shade that reaches a wanted contrast.
 */
#include "contrast_core.h"

#include <algorithm>
#include <cmath>

namespace contrast {

namespace {

// Undoes the sRGB curve: 0..255 becomes linear light from 0 to 1, which the luminance weights
// need.
double Channel(int v) {
  const double c = v / 255.0;
  return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

int Mix(int from, int to, double t) { return static_cast<int>(std::lround(from + (to - from) * t)); }

Rgb Towards(Rgb c, int end, double t) { return {Mix(c.r, end, t), Mix(c.g, end, t), Mix(c.b, end, t)}; }

}  // namespace

double RelativeLuminance(Rgb c) { return 0.2126 * Channel(c.r) + 0.7152 * Channel(c.g) + 0.0722 * Channel(c.b); }

// The order of the colours does not matter. The result runs from 1 for equal colours to 1.05 /
// 0.05 = 21 for black and white.
double Ratio(Rgb a, Rgb b) {
  const double la = RelativeLuminance(a);
  const double lb = RelativeLuminance(b);
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

Rgb ReadableOn(Rgb wanted, Rgb background, double ratio) {
  if (Ratio(wanted, background) >= ratio) return wanted;
  constexpr int kSteps = 100;
  Rgb best = wanted;
  double bestRatio = Ratio(wanted, background);
  // The first step that reaches the ratio is the smallest change; black and white are the ends.
  for (int step = 1; step <= kSteps; ++step) {
    const double t = double(step) / kSteps;
    // Black is tried first, so it wins when both directions reach the ratio at the same step.
    for (int end : {0, 255}) {
      const Rgb shade = Towards(wanted, end, t);
      const double r = Ratio(shade, background);
      if (r >= ratio) return shade;
      if (r > bestRatio) {
        best = shade;
        bestRatio = r;
      }
    }
  }
  return best;
}

}  // namespace contrast
