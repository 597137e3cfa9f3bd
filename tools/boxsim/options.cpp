/*
 * Turns the simulator's argument list into an Options value in one pass from left to right. Plain
 * flags are matched by an if chain; the options that take a value are looked up in a table, which
 * pairs each name with the wording for the error message and a function that checks the text and
 * stores it straight into the caller's Options. The first bad argument ends the pass, so whatever
 * came before it is already stored when false is returned. Even --help does not stop the pass.
 */
#include "options.h"

#include <cstdlib>
#include <functional>
#include <map>

namespace boxsim {

namespace {

// The nine-character cap keeps the value under a billion, so neither strtol nor the cast to int
// can overflow. Signs and spaces fail the digit test, "007" reads as 7, and `out` is untouched on
// failure.
bool ReadNumber(const std::string& text, int lo, int hi, int& out) {
  if (text.empty() || text.size() > 9) return false;
  for (char c : text)
    if (c < '0' || c > '9') return false;
  const long v = std::strtol(text.c_str(), nullptr, 10);
  if (v < lo || v > hi) return false;
  out = static_cast<int>(v);
  return true;
}

// "--name value" and "--name=value" alike.
struct Value {
  std::string name;
  std::string text;
};

}  // namespace

bool ParseOptions(const std::vector<std::string>& args, Options& o, std::string& error) {
  // Each option that takes a value: what it wants (for the message), and how it takes it.
  using Take = std::function<bool(const std::string&)>;
  // These setters keep references into `o`, so the table must not outlive this call.
  const auto number = [](int& into, int lo, int hi) -> Take {
    return [&into, lo, hi](const std::string& v) { return ReadNumber(v, lo, hi, into); };
  };
  const auto block = [](int& into) -> Take { return [&into](const std::string& v) { return ParseBlock(v, into); }; };
  const auto text = [](std::string& into) -> Take {
    // The && leaves the field alone for an empty value; the comma stores and then yields true.
    return [&into](const std::string& v) { return !v.empty() && (into = v, true); };
  };
  const auto list = [](std::vector<std::string>& into) -> Take {
    return [&into](const std::string& v) { return !v.empty() && (into.push_back(v), true); };
  };
  const std::map<std::string, std::pair<const char*, Take>> valued = {
      {"--device-id", {"a number 0..7", number(o.deviceId, 0, 7)}},
      {"--name", {"a name", text(o.name)}},
      {"--api", {"jack or alsa", [&o](const std::string& v) { return (v == "jack" || v == "alsa") && (o.api = v, true); }}},
      {"--load", {"N:FILE", list(o.loads)}},
      {"--load-folder", {"a folder", list(o.loadFolders)}},
      {"--store", {"a folder", text(o.storeDir)}},
      {"--bad-checksum", {"a block number 0..15", block(o.faults.badChecksumBlock)}},
      {"--missing-block", {"a block number 0..15", block(o.faults.missingBlock)}},
      {"--swap-block", {"a block number 0..15", block(o.faults.swappedBlock)}},
      {"--stray-status", {"a block number 0..15", block(o.faults.strayStatusBlock)}},
      {"--refuse-block", {"a block number 0..15", block(o.faults.refusedBlock)}},
      {"--pace", {"milliseconds 0..60000", number(o.faults.paceMs, 0, 60000)}},
      {"--reply-form", {"plain or command", [&o](const std::string& v) {
         if (v != "plain" && v != "command") return false;
         o.replyForm = v == "plain" ? ReplyForm::Plain : ReplyForm::Command;
         return true;
       }}},
      {"--fault-bank", {"a bank number 1..64", [&o](const std::string& v) {
         // Banks count from 1 on the command line and from 0 in the field: 1 is stored as 0, 64 as
         // 63. Without ", true" bank 1 would yield 0 and be refused.
         return ReadNumber(v, 1, 64, o.faults.faultBank) && (--o.faults.faultBank, true);
       }}},
  };
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (a == "--help" || a == "-h") {
      o.help = true;
    } else if (a == "--version") {
      o.version = true;
    } else if (a == "--timestamps") {
      o.timestamps = true;
    } else if (a == "--silent") {
      o.faults.silent = true;
    } else if (a == "--any-device-id") {
      o.faults.anyDeviceId = true;
    } else if (a == "--bank-names") {
      o.bankNames = "Bank";
    } else if (a.rfind("--bank-names=", 0) == 0) {
      // 13 is the length of "--bank-names=". The bare form never takes the next argument as its
      // prefix.
      o.bankNames = a.substr(13);
      if (o.bankNames.empty()) {
        error = "--bank-names= wants a prefix";
        return false;
      }
    } else {
      // Only the first '=' splits, so "--load=3:a=b" gives the value "3:a=b".
      const size_t eq = a.find('=');
      const std::string name = a.substr(0, eq);
      const auto it = valued.find(name);
      if (it == valued.end()) {
        error = "unknown option '" + a + "'";
        return false;
      }
      std::string value;
      if (eq != std::string::npos) {
        value = a.substr(eq + 1);
      } else if (i + 1 < args.size()) {
        // The next argument is taken whatever it looks like: "--name --silent" sets the name to
        // "--silent".
        value = args[++i];
      } else {
        error = name + " needs a value";
        return false;
      }
      if (!it->second.second(value)) {
        error = name + " wants " + it->second.first + ", not '" + value + "'";
        return false;
      }
    }
  }
  return true;
}

}  // namespace boxsim
