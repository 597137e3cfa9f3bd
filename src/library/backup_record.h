#pragma once
#include <cstdint>
#include <map>
#include <string>
#include <string_view>

namespace library {

// The files that backups wrote into a folder, kept there in a hidden file: each one's name, size
// and a hash of its bytes. A backup replaces or removes a file only while it is listed there and
// still holds those bytes; anything else in the folder is the user's.
class BackupRecord {
 public:
  static constexpr const char* kFileName = ".knobrig64e-backups";

  // An absent or unreadable record lists nothing.
  static BackupRecord Read(const std::string& folder);

  // `fileName` in `folder` holds what a backup wrote under that name.
  bool Wrote(const std::string& folder, const std::string& fileName) const;
  void Add(const std::string& fileName, std::string_view bytes);
  void Forget(const std::string& fileName);
  // Written whole or not at all; files no longer in the folder are left out.
  bool Write(const std::string& folder, std::string& error) const;

 private:
  struct Print {
    uint64_t size = 0;
    uint64_t hash = 0;
    bool operator==(const Print&) const = default;
  };
  static Print PrintOf(std::string_view bytes);

  std::map<std::string, Print> files_;
};

}  // namespace library
