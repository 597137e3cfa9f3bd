#include "backup_file.h"

#include <algorithm>
#include <filesystem>
#include <mutex>
#include <string_view>
#include <system_error>

#include "backup_names.h"
#include "backup_record.h"
#include "bank/format.h"
#include "platform/file_reader_core.h"
#include "platform/file_writer_core.h"

namespace library {

namespace fs = std::filesystem;

namespace {

// A link in the folder whose target lies elsewhere (or cannot be told): writing through it would
// change a file outside the folder.
bool LinksOutside(const fs::path& folder, const fs::path& path) {
  std::error_code ec;
  if (!fs::is_symlink(fs::symlink_status(path, ec))) return false;
  const fs::path target = fs::weakly_canonical(path, ec);
  if (ec) return true;
  const fs::path home = fs::weakly_canonical(folder, ec);
  return ec || target.parent_path() != home;
}

bool Present(const fs::path& path) {
  std::error_code ec;
  return fs::exists(fs::symlink_status(path, ec));
}

bool HoldsExactly(const fs::path& path, std::string_view bytes) {
  std::error_code ec;
  if (!fs::is_regular_file(path, ec) || fs::file_size(path, ec) != bytes.size() || ec) return false;
  std::string found(bytes.size() + 1, '\0');  // one more shows a file that grew meanwhile
  size_t count = 0;
  return files::ReadFileStart(path.string(), reinterpret_cast<uint8_t*>(found.data()), found.size(), count) ==
             files::ReadStart::Read &&
         std::string_view(found.data(), count) == bytes;
}

}  // namespace

BackupFileOutcome WriteBackupFile(const std::string& folder, int bank, const std::string& bankName,
                                  const std::vector<uint8_t>& dump) {
  // The record is read, changed and written again per bank: one bank at a time.
  static std::mutex oneAtATime;
  const std::lock_guard<std::mutex> lock(oneAtATime);

  BackupFileOutcome o;
  const std::string name = BackupFileName(bank, bankName);
  const fs::path dir(folder);
  const fs::path path = dir / name;
  const std::string_view bytes(reinterpret_cast<const char*>(dump.data()), dump.size());
  auto skip = [&](const std::string& why) {
    o.problem = why;
    o.lines.push_back(bank::Format("Backup: bank %02d skipped: %s", bank, why.c_str()));
    return o;
  };

  const fs::path recordPath = dir / BackupRecord::kFileName;
  std::error_code ec;
  if (Present(recordPath) && !fs::is_regular_file(fs::symlink_status(recordPath, ec)))
    return skip("'" + std::string(BackupRecord::kFileName) +
                (LinksOutside(dir, recordPath) ? "' is a link to a place outside the folder" : "' is not a plain file"));
  if (LinksOutside(dir, path)) return skip("'" + name + "' is a link to a place outside the folder");
  BackupRecord record = BackupRecord::Read(folder);
  // A file of the same name that no backup wrote stays, unless it holds these very bytes.
  if (Present(path) && !record.Wrote(folder, name) && !HoldsExactly(path, bytes))
    return skip("'" + name + "' in the folder was not written by a backup and is left as it is");

  std::string error;
  if (!files::WriteWholeFile(path.string(), bytes, files::PeerWait::Never, error))
    return skip("'" + name + "' not written: " + error);
  record.Add(name, bytes);

  // An older backup of the bank under its old name would make the folder hold the bank twice.
  std::vector<std::string> others;
  for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string other = it->path().filename().string();
    if (other != name && BankOfFileName(other) == bank) others.push_back(other);
  }
  std::sort(others.begin(), others.end());
  for (const std::string& other : others) {
    std::error_code removeError;
    const bool ours = fs::is_regular_file(fs::symlink_status(dir / other, removeError)) && record.Wrote(folder, other);
    if (ours && fs::remove(dir / other, removeError)) {
      record.Forget(other);
      o.lines.push_back("Backup: removed the older '" + other + "'");
    } else {
      o.lines.push_back(bank::Format("Backup: bank %02d: also in the folder: '%s'", bank, other.c_str()));
    }
  }
  if (!record.Write(folder, error))
    o.lines.push_back("Backup: '" + std::string(BackupRecord::kFileName) + "' not written (" + error +
                      "): a later backup leaves '" + name + "' as it is");
  o.lines.push_back(bank::Format("Backup: bank %02d saved as '%s'", bank, name.c_str()));
  o.saved = true;
  o.fileName = name;
  return o;
}

}  // namespace library
