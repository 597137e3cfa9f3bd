#include <QFile>
#include <filesystem>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QLabel>
#include <QPushButton>

#include "Unit1.h"
#include "bank/bank_as_shown.h"
#include "bank/device_type.h"
#include "bank/dump_codec.h"
#include "bank/format.h"
#include "bank_library.h"
#include "edit_history.h"
#include "module_state.h"
#include "platform/file_reader_core.h"

namespace {

// True when `buffer` holds a dump of the bank the editor shows. An unedited bank can miss it: an
// upload that stopped half-way leaves its encode of a bank that may since have been edited back.
bool HoldsBank(const bank::SysexBuffer& buffer, const bank::BankImage& shown) {
  bank::BankImage decoded;
  if (!bank::DecodeDump(buffer.data.data(), static_cast<size_t>(buffer.validBytes()), decoded).accepted) return false;
  return bank::BankAsShown(decoded) == shown;
}

}  // namespace

// The folder of the last store is where the next one starts, also in the next run (SAVE_PATH).
void TForm1::RememberSaveFolder(const QString& fileName) { SysexSaveDialog.InitialDir = QFileInfo(fileName).absolutePath(); }

QString TForm1::DefaultDialogFolder(const QString& programFolder) {
  if (QFileInfo(programFolder).isWritable()) return programFolder;
  const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
  return !documents.isEmpty() && QFileInfo(documents).isDir() ? documents : QDir::homePath();
}

void TForm1::WireSysexFileButtons() {
  connect(OpenSysex, &QPushButton::clicked, this, [this] { OpenSysexClick(); });
  connect(StoreSysex, &QPushButton::clicked, this, [this] { StoreSysexClick(); });
}

void TForm1::OpenSysexClick() {
  if (!ConfirmUnsavedEdits("Store them before opening another file?")) return;
  if (!RunFileDialog(SysexOpenDialog)) return;
  OpenChosenSysexFile(SysexOpenDialog.FileName);
}

void TForm1::OpenChosenSysexFile(const QString& fileName) { OpenSysexFileAt(QFile::encodeName(fileName)); }

// By the name's bytes: a name that is no valid text in the file system's encoding opens too.
void TForm1::OpenSysexFileAt(const QByteArray& path) {
  std::error_code error;
  const std::filesystem::path file = std::filesystem::absolute(path.toStdString(), error).lexically_normal();
  if (error || !std::filesystem::exists(file, error)) return;
  ReadSysexFileAt(QByteArray::fromStdString(file.string()));
  // Also after a rejected dump: the user has looked in that folder and at that file.
  SysexOpenDialog.InitialDir = QFile::decodeName(QByteArray::fromStdString(file.parent_path().string()));
  ShowTitle("RarurAvo : " + QFile::decodeName(QByteArray::fromStdString(file.filename().string())));
}

void TForm1::ReadSysexFile(const QString& fileName) { ReadSysexFileAt(QFile::encodeName(fileName)); }

void TForm1::ReadSysexFileAt(const QByteArray& path) {
  try {
    size_t count = 0;
    // A file that cannot be read, or no regular file, is an empty one: the decoder says so.
    files::ReadFileStart(path.toStdString(), MessageBuffer.data.data(), MessageBuffer.data.size(), count);
    MessageBuffer.byteCount = static_cast<int>(count);
    if (DumpToRecord(MessageBuffer, BankImage) == 0) {
      const QString fileName = QFile::decodeName(path);
      const std::string format = std::string(bank::DeviceTypeName(SendBuffer.data[4])) + " format";
      SendType->setText(QString::fromStdString(format));
      WriteMsg(bank::Format("'%s' loaded (%s)", fileName.toStdString().c_str(), format.c_str()));
      RebuildVirtualBox();
      // Storing proposes the name of the file the bank came from, in the folder last stored in.
      SysexSaveDialog.FileName = QFileInfo(fileName).fileName();
      if (Library) Library->FileUsed(fileName);
    }
  } catch (...) {
    ShowFileErrorBox();
  }
  UpdateButtonStatus();
}

void TForm1::StoreSysexClick() {
  if (!RunFileDialog(SysexSaveDialog)) return;
  const QString fileName = SysexSaveDialog.FileName;
  if (SysexSaveDialog.FilterIndex == 2) {  // the filter decides, not the name's extension
    if (ExportIniFile(fileName)) RememberSaveFolder(fileName);
    return;
  }
  // Unedited, the dump is stored as it came: a single block stays one, the device ID and the bits
  // the pages do not show are kept. Edits reach the file through an encode of the bank as shown,
  // which leaves the image and the virtual box's knob count as they are.
  const bank::BankImage shown = BankAsShown();
  if (History->Modified() || !HoldsBank(SendBuffer, shown)) {
    std::vector<std::string> log;
    const int result = bank::EncodeDump(shown, SendBuffer, log);
    WriteMsgs(log);
    if (result != 0) return;
  }
  BytesToSend->setText(QString::number(SendBuffer.byteCount));
  BlocksToSend->setText(QString::number(SendBuffer.blockCount));
  if (!WriteSysexFile(fileName)) return;
  History->MarkSaved(shown);
  RememberSaveFolder(fileName);
}

bool TForm1::WriteSysexFile(const QString& fileName) {
  const int size = SendBuffer.validBytes();
  const bool saved = WriteOutputFile(fileName, [size] {
    return std::string(reinterpret_cast<const char*>(SendBuffer.data.data()), static_cast<size_t>(size));
  });
  if (saved) WriteMsg(bank::Format("'%s' saved.", fileName.toStdString().c_str()));
  if (saved && Library) Library->FileUsed(fileName);
  return saved;
}
