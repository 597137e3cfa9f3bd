#pragma once
#include <map>
#include <string>
#include <vector>

namespace cli {

enum ExitCode { kOk = 0, kRejected = 1, kUsage = 2 };

struct OptionSpec {
  std::string longName;  // without the leading "--"
  char shortName = 0;    // 0: none
  bool takesValue = false;
};

struct ParsedArgs {
  std::map<std::string, std::string> options;  // by long name; flags hold ""
  std::vector<std::string> positional;
  bool help = false;

  bool has(const std::string& name) const { return options.count(name) != 0; }
  std::string value(const std::string& name, const std::string& fallback = "") const {
    auto it = options.find(name);
    return it == options.end() ? fallback : it->second;
  }
};

// Splits arguments into options and positional arguments: "--name value", "--name=value", "-o value",
// "-h"/"--help", and "--" ending the options ("-" alone is a positional argument: standard input
// or output). Gives false with a message for an unknown option or a missing value.
bool ParseArgs(const std::vector<std::string>& args, const std::vector<OptionSpec>& options, ParsedArgs& out,
               std::string& error);

// A whole decimal number in lo..hi.
bool ParseNumber(const std::string& text, int lo, int hi, int& value);

}  // namespace cli
