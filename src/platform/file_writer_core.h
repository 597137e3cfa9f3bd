#pragma once
#include <string>
#include <string_view>

namespace files {

// What a write to a pipe or device does while nothing reads it: wait as a terminal tool does, or
// give up soon, as a window must.
enum class PeerWait { Wait, Never };

// Writes one file as a whole or not at all. A regular file (or a new one) is written to a
// temporary file beside it, every write checked, synced and then renamed over the old one, so a
// full disk or a file-size limit leaves the old file byte for byte. A device, a pipe or a link to
// one is written in place: renaming over it would remove the node. A symbolic link to a file
// keeps pointing at it. error() holds the system's reason once a step failed.
class FileWriter {
 public:
  explicit FileWriter(PeerWait wait = PeerWait::Wait) : wait_(wait) {}
  ~FileWriter();  // a write that was not committed is discarded
  FileWriter(const FileWriter&) = delete;
  FileWriter& operator=(const FileWriter&) = delete;

  bool open(const std::string& path);
  bool write(std::string_view bytes);
  bool commit();
  const std::string& error() const { return error_; }

 private:
  bool fail(std::string reason);
  bool fail(int error);
  void discard();

  PeerWait wait_;
  int fd_ = -1;
  bool inPlace_ = false;
  bool failed_ = false;
  std::string target_;
  std::string temporary_;
  std::string error_;
};

// open, write and commit in one; `error` gets the reason of a failure.
bool WriteWholeFile(const std::string& path, std::string_view bytes, PeerWait wait, std::string& error);

}  // namespace files
