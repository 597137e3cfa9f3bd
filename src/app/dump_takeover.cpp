/*
 * Moves banks between SysEx dumps and the BankImage the form edits. A dump comes in through
 * DumpToRecord, which decodes it, has the form load it and keeps a copy in SendBuffer;
 * RecordToDump goes the other way.
 */
#include <QAction>
#include <QFile>
#include <QLabel>

#include "Unit1.h"
#include "bank_library.h"
#include "bank/dump_codec.h"
#include "module_state.h"

int TForm1::DumpToRecord(bank::SysexBuffer& input, bank::BankImage& image) {
  const bank::DecodeResult r = bank::DecodeDump(input.data.data(), static_cast<size_t>(input.validBytes()), image);
  WriteMsgs(r.log);
  // A refused dump leaves SendBuffer and the form as they were; only its log has been written.
  if (!r.accepted) return 1;
  LoadSettingsToForm->trigger();
  if (&input == &ReceiverBuffer && Library) Library->BankReceived(image);  // for "Compare..."
  if (&input != &SendBuffer) SendBuffer = input;
  // Set after the copy, which would otherwise overwrite it with the input's own count.
  SendBuffer.blockCount = r.blocks;
  BytesToSend->setText(QString::number(SendBuffer.byteCount));
  BlocksToSend->setText(QString::number(SendBuffer.blockCount));
  SendType->setText("Editor Dump");
  WriteMsg("Copied SysEx Dump to Configuration Structure");
  return 0;
}

int TForm1::RecordToDump(bank::BankImage& image, bank::SysexBuffer& output) {
  // Runs before the encoding, so that what this action writes to the image gets into the dump.
  SaveSettingsFromForm->trigger();
  std::vector<std::string> log;
  const int result = bank::EncodeDump(image, output, log);
  WriteMsgs(log);
  return result;
}

void TForm1::ResetReceiverBuffer() {
  ReceiverBuffer.byteCount = 0;
  ReceiverBuffer.blockCount = 0;
  BytesReceived->setText("0");
  BlocksReceived->setText("0");
}

bool TForm1::LoadBuiltInBank() {
  QFile resource(":/KR64ESTD/KR64ESYSEXFILE");
  if (!resource.open(QIODevice::ReadOnly)) return false;
  const QByteArray bytes = resource.read(bank::kNumberedDumpSize);
  // A longer resource is cut by the read; a shorter one fails here, before MessageBuffer is
  // touched.
  if (bytes.size() != bank::kNumberedDumpSize) return false;
  MessageBuffer.byteCount = bank::kNumberedDumpSize;
  std::copy(bytes.begin(), bytes.end(), MessageBuffer.data.begin());
  DumpToRecord(MessageBuffer, BankImage);
  return true;
}
