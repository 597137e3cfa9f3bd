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

TEST(PortNames, FoundByWhatTheUserTypes) {
  const std::vector<std::string> now = {"Knobrig64E Box In:MIDI In", "Knobrig64E Editor In:MIDI In",
                                        "Synth:Synth MIDI 1 130:0", "Synth:Synth MIDI 1 130:0 x"};
  struct Case { const char* query; int index; };
  const Case cases[] = {
      {"Knobrig64E Box", 0},                    // a part that names one port
      {"Synth:Synth MIDI 1", 2},                // the stable name wins over the longer name holding it
      {"Synth:Synth MIDI 1 130:0 x", 3},        // the full name
      {"Knobrig64E", -2},                       // several
      {"Drums", -1}, {"", -1},
  };
  for (const Case& c : cases) EXPECT_EQ(ports::FindByQuery(now, c.query), c.index) << c.query;
  std::vector<std::string> candidates;
  ports::FindByQuery(now, "MIDI In", &candidates);
  EXPECT_EQ(candidates, (std::vector<std::string>{now[0], now[1]}));
}
