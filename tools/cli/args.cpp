/*
 * Sorts command-line arguments into options and positional arguments according to a list of option
 * descriptions, and checks decimal numbers. ParseArgs finds each option by its long or short name,
 * then takes its value from the same argument or from the next one. Values are stored under the
 * long name whichever spelling was used, and a repeated option keeps its last value.
 */
#include "args.h"

#include <cerrno>
#include <cstdlib>

namespace cli {

namespace {

const OptionSpec* FindLong(const std::vector<OptionSpec>& options, const std::string& name) {
  for (const OptionSpec& o : options) {
    if (o.longName == name) return &o;
  }
  return nullptr;
}

const OptionSpec* FindShort(const std::vector<OptionSpec>& options, char c) {
  for (const OptionSpec& o : options) {
    if (o.shortName && o.shortName == c) return &o;
  }
  return nullptr;
}

}  // namespace

bool ParseArgs(const std::vector<std::string>& args, const std::vector<OptionSpec>& options, ParsedArgs& out,
               std::string& error) {
  bool optionsEnded = false;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (optionsEnded || a == "-" || a.empty() || a[0] != '-') {
      out.positional.push_back(a);
      continue;
    }
    if (a == "--") {
      optionsEnded = true;
      continue;
    }
    if (a == "-h" || a == "--help") {
      // Help does not end the parsing: an unknown option after it still makes the call fail.
      out.help = true;
      continue;
    }
    const OptionSpec* o = nullptr;
    std::string value;
    bool inlineValue = false;
    if (a.rfind("--", 0) == 0) {
      const size_t eq = a.find('=');
      const std::string name = a.substr(2, eq == std::string::npos ? std::string::npos : eq - 2);
      o = FindLong(options, name);
      if (!o) {
        error = "unknown option '--" + name + "'";
        return false;
      }
      if (eq != std::string::npos) {
        if (!o->takesValue) {
          error = "option '--" + name + "' takes no value";
          return false;
        }
        value = a.substr(eq + 1);
        // Tells "--name=", whose value is empty, from "--name", so that the next argument is not
        // consumed for it.
        inlineValue = true;
      }
    } else {
      o = a.size() >= 2 ? FindShort(options, a[1]) : nullptr;
      if (!o) {
        error = "unknown option '" + a.substr(0, 2) + "'";
        return false;
      }
      // Flags cannot be bundled: "-ab" is an error when 'a' takes no value, and gives 'a' the
      // value "b" when it does.
      if (a.size() > 2) {
        if (!o->takesValue) {
          error = "option '" + a.substr(0, 2) + "' takes no value";
          return false;
        }
        value = a.substr(2);  // "-oFILE"
        inlineValue = true;
      }
    }
    if (o->takesValue && !inlineValue) {
      if (i + 1 >= args.size()) {
        error = "option '--" + o->longName + "' needs a value";
        return false;
      }
      value = args[++i];
    }
    out.options[o->longName] = value;
  }
  return true;
}

bool ParseNumber(const std::string& text, int lo, int hi, int& value) {
  // The length limit keeps the number within an int before the range is checked.
  if (text.empty() || text.size() > 9) return false;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
  }
  const long v = std::strtol(text.c_str(), nullptr, 10);
  if (v < lo || v > hi) return false;
  value = static_cast<int>(v);
  return true;
}

}  // namespace cli
