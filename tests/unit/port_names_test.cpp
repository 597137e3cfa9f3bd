#include <gtest/gtest.h>

#include "platform/port_names_core.h"

TEST(PortNames, NumbersOfTheSequencerAreDropped) {
  struct Case { const char* full; const char* stable; };
  const Case cases[] = {
      {"Midi Through:Midi Through Port-0 14:0", "Midi Through:Midi Through Port-0"},
      {"USB Knobs:USB Knobs MIDI 1 24:0", "USB Knobs:USB Knobs MIDI 1"},
      {"knobrig64e-boxsim:out", "knobrig64e-boxsim:out"},  // JACK names stay
      {"odd 12:", "odd 12:"},
      {"x 1:2", "x"},
      {"12:0", "12:0"},
      {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(ports::StableName(c.full), c.stable) << c.full;
}

TEST(PortNames, FoundByStableNameWhateverTheOrder) {
  const std::vector<std::string> now = {"B:b 129:0", "Synth:Synth MIDI 1 130:0", "system:midi_capture_1"};
  EXPECT_EQ(ports::FindByStableName(now, "Synth:Synth MIDI 1"), 1);
  EXPECT_EQ(ports::FindByStableName(now, "system:midi_capture_1"), 2);
  EXPECT_EQ(ports::FindByStableName(now, "Gone:Gone 1"), -1);
  EXPECT_EQ(ports::FindByStableName(now, ""), -1);
}
