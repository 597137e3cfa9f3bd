#include <gtest/gtest.h>

#include "platform/contrast_core.h"

using contrast::Ratio;
using contrast::ReadableOn;
using contrast::Rgb;

TEST(Contrast, RatioOfTheGuidelinesEnds) {
  EXPECT_NEAR(Ratio({0, 0, 0}, {255, 255, 255}), 21.0, 1e-9);
  EXPECT_NEAR(Ratio({255, 255, 255}, {255, 255, 255}), 1.0, 1e-9);
  EXPECT_NEAR(Ratio({255, 0, 0}, {255, 255, 255}), 4.0, 0.01);  // pure red on white falls short
}

struct ShadeCase {
  const char* name;
  Rgb wanted;
  Rgb background;
};

class ReadableShade : public testing::TestWithParam<ShadeCase> {};

TEST_P(ReadableShade, ReachesTheRatioKeepingTheHue) {
  const ShadeCase& c = GetParam();
  const Rgb shade = ReadableOn(c.wanted, c.background, 4.5);
  EXPECT_GE(Ratio(shade, c.background), 4.5);
  // Mixed with black or white only: the strongest channel of the colour stays the strongest.
  auto strongest = [](Rgb x) { return x.r >= x.g && x.r >= x.b ? 0 : (x.g >= x.b ? 1 : 2); };
  EXPECT_EQ(strongest(shade), strongest(c.wanted));
}

INSTANTIATE_TEST_SUITE_P(
    StatusColours, ReadableShade,
    testing::Values(ShadeCase{"RedOnLightGrey", {255, 0, 0}, {239, 239, 239}},
                    ShadeCase{"TealOnLightGrey", {0, 128, 128}, {239, 239, 239}},
                    ShadeCase{"BlueOnDark", {0, 0, 255}, {53, 53, 53}},
                    ShadeCase{"NavyOnDark", {0, 0, 128}, {49, 54, 59}},
                    ShadeCase{"RedOnBlack", {255, 0, 0}, {0, 0, 0}}),
    [](const testing::TestParamInfo<ShadeCase>& info) { return std::string(info.param.name); });

TEST(Contrast, ReadableColourStaysAsItIs) {
  EXPECT_EQ(ReadableOn({0, 0, 255}, {255, 255, 255}, 4.5), (Rgb{0, 0, 255}));
}

TEST(Contrast, MidGreyGetsTheClosestItCan) {
  // Neither black nor white reaches 7:1 on mid grey: the better of the two ends.
  const Rgb shade = ReadableOn({255, 0, 0}, {119, 119, 119}, 7.0);
  EXPECT_EQ(shade, (Rgb{0, 0, 0}));
}
