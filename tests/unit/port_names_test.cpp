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
  // Two boxes, one named like the start of the other, a device on the sequencer, JACK's own.
  const std::vector<std::string> now = {
      "Knobrig64E Box In:MIDI In",  "Knobrig64E Box 2 In:MIDI In", "Synth:Synth MIDI 1 130:0",
      "Synth:Synth MIDI 1 130:0 x", "system:midi_playback_1",      "system:midi_playback_2",
      "CASE:a",                     "case:b"};
  struct Case { const char* query; int index; };
  const Case cases[] = {
      {"Knobrig64E Box", 0},              // the box's name, without its client's last word
      {"knobrig64e box", 0},              // in either case
      {"Knobrig64E Box 2", 1},            // the longer name is not a part of the shorter
      {"box 2", 1},                       // a part that names one port
      {"Knobrig64E Box In", 0},           // the client's whole name
      {"Synth:Synth MIDI 1", 2},          // the stable name wins over the longer name holding it
      {"synth:synth midi 1 130:0 x", 3},  // the full name, in either case
      {"Synth", -2},                      // the client of two ports
      {"system:midi_playback_2", 5},
      {"CASE", 6}, {"case", 7}, {"Case", -2},  // the case typed decides between two such names
      {"Knobrig", -2}, {"Drums", -1}, {"", -1},
  };
  for (const Case& c : cases) EXPECT_EQ(ports::FindByQuery(now, c.query), c.index) << c.query;
  std::vector<std::string> candidates;
  ports::FindByQuery(now, "MIDI In", &candidates);
  EXPECT_EQ(candidates, (std::vector<std::string>{now[0], now[1]}));
}

TEST(PortNames, OwnPortsAreKnown) {
  struct Case { const char* name; bool own; };
  const Case cases[] = {
      {"Knobrig64E Editor In:MIDI In", true},     {"Knobrig64E Editor Out:MIDI Out", true},
      {"Knobrig64E Editor:MIDI In", true},        {"Knobrig64E Editor In-01:MIDI In", true},  // a second editor
      {"knobrig64e In:MIDI In", true},            {"Knobrig64E Editor In:MIDI In 129:0", true},  // ALSA
      {"Knobrig64E Box In:MIDI In", false},       {"Knobrig64E Editor Inx:MIDI In", false},
      {"Knobrig64E Editor In-x:MIDI In", false},  {"knobrig64e In", true},
      {"", false},
  };
  for (const Case& c : cases) EXPECT_EQ(ports::IsOwnPort(c.name), c.own) << c.name;
}
