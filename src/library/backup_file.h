#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace library {

struct BackupFileOutcome {
  bool saved = false;
  std::string fileName;  // as written, when saved
  std::string problem;   // why not, when not
  std::vector<std::string> lines;  // for the log, in order
};

// Writes one bank's dump into a backup folder as "NN - <bank name>.syx", whole or not at all, and
// takes away what earlier backups wrote there for that bank under another name. Only files in the
// folder's BackupRecord that still hold what a backup wrote are replaced or removed; the bank's
// other files are named as "also in the folder". A name that is a link to a place outside the
// folder is not written through: the bank is not saved then. Safe to call from several threads.
BackupFileOutcome WriteBackupFile(const std::string& folder, int bank, const std::string& bankName,
                                  const std::vector<uint8_t>& dump);

}  // namespace library
