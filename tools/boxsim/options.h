#pragma once
#include <string>
#include <vector>

#include "box_core.h"

namespace boxsim {

// What the simulator's command line asks for.
struct Options {
  int deviceId = 0;
  std::string name = "Knobrig64E Box";
  std::string api;  // "jack", "alsa", or empty: JACK when its server runs
  std::string storeDir;
  std::vector<std::string> loads;        // "N:FILE"
  std::vector<std::string> loadFolders;
  std::string bankNames;  // prefix; empty: the banks keep their names
  bool timestamps = false;
  Faults faults;
  ReplyForm replyForm = ReplyForm::Plain;
  bool help = false;
  bool version = false;
};

// Reads the arguments (without the program's name); false with `error` saying which option or
// which value is wrong.
bool ParseOptions(const std::vector<std::string>& args, Options& options, std::string& error);

}  // namespace boxsim
