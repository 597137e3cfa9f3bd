#pragma once

// Text colours that can be read on their background: the contrast ratio of the web's
// accessibility guidelines, and the nearest shade of a colour that reaches a ratio.
namespace contrast {

struct Rgb {
  int r, g, b;  // 0..255
  bool operator==(const Rgb&) const = default;
};

double RelativeLuminance(Rgb c);
double Ratio(Rgb a, Rgb b);
// `wanted` itself when it reaches `ratio` on `background`; else the least darkened or lightened
// shade of it that does (mixed towards black or white, so that its hue stays); where neither
// reaches it, the one that comes closest.
Rgb ReadableOn(Rgb wanted, Rgb background, double ratio);

}  // namespace contrast
