#include <QCheckBox>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QStandardPaths>
#include <QStringDecoder>

#include "app/Unit1.h"
#include "bank/format.h"
#include "bank/preset_codes.h"
#include "page_widgets.h"
#include "platform/combo_box.h"
#include "platform/ini_reader_core.h"
#include "platform/spin_edit.h"

namespace {

// Names are read as UTF-8; a file that is not (an older one saved in a Windows code page) is
// read one byte per character, so its names still show.
QString DecodeName(const std::string& bytes) {
  QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
  QString name = utf8(QByteArrayView(bytes.data(), static_cast<qsizetype>(bytes.size())));
  if (utf8.hasError()) name = QString::fromLatin1(bytes.data(), static_cast<qsizetype>(bytes.size()));
  return name;
}

void ReadPresetSection(const std::string& text, const char* section, std::vector<std::string>& keys,
                       QStringList& titles) {
  keys.clear();
  titles.clear();
  for (const ini::Entry& e : ini::ReadSection(text, section)) {
    keys.push_back(e.key);
    titles << (e.hasValue ? DecodeName(e.value) : QStringLiteral("Untitled"));
  }
}

// The name of the first preset with these digits, or "Unknown"; sets nothing else.
void ShowPresetName(TComboBox* list, const std::vector<std::string>& keys, const QString& digits) {
  const int k = bank::FindPresetKey(keys, digits.toStdString());
  list->SetItemIndex(k);
  const QString name = k < 0 ? QStringLiteral("Unknown") : list->itemText(k);
  if (list->currentText() != name) list->setEditText(name);  // the same name again repaints nothing
}

// The chosen preset's key, or none while the list's text is not the selected item's (typed text).
const std::string* ChosenPresetKey(const TComboBox* list, const std::vector<std::string>& keys) {
  const int k = list->ItemIndex();
  if (k < 0 || k >= static_cast<int>(keys.size()) || list->currentText() != list->itemText(k)) return nullptr;
  return &keys[static_cast<size_t>(k)];
}

// The presets file: the user's own, else the one beside the program, else the installed copy.
QString FindPresetsFile() {
  const QString name = "vkr64epresets.ini";
  const QString program = QCoreApplication::applicationDirPath();
  const QStringList candidates{
      QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + "/Knobrig/" + name,
      program + "/" + name, QDir::cleanPath(program + "/../share/knobrig64e/" + name)};
  for (const QString& path : candidates) {
    if (QFileInfo(path).isFile()) return path;
  }
  return {};
}

}  // namespace

// Where the presets came from is told by the lists' tool tips and the Help page, not the log: its
// first line after a start is the bank's.
void TForm1::ReadPresets() {
  const QString path = PresetsFileName.isEmpty() ? FindPresetsFile() : PresetsFileName;
  std::string text;
  QFile file(path);
  if (path.isEmpty()) {
    PresetsSource = "No presets file found (vkr64epresets.ini)";
  } else if (file.open(QIODevice::ReadOnly)) {
    text = file.readAll().toStdString();
    PresetsSource = "Presets read from '" + QFileInfo(path).absoluteFilePath() + "'";
  } else {
    PresetsSource = "Presets file '" + QFileInfo(path).absoluteFilePath() + "' could not be read";
  }
  ReadPresetSection(text, "BUTTONPRESETS", ButtPresetKeys, ButtPresetTitles);
  ReadPresetSection(text, "POTPRESETS", PotPresetKeys, PotPresetTitles);
  // Pages not built yet fill their lists when they are.
  if (editorPagesBuilt_) FillPresetLists();
}

void TForm1::FillPresetLists() {
  ButtPresetName->clear();
  ButtPresetName->addItems(ButtPresetTitles);
  PotPresetName->clear();
  PotPresetName->addItems(PotPresetTitles);
  // Filling a list selects its first item; show what the fields really hold.
  ShowButtPresetName();
  ShowPotPresetName();
  for (TComboBox* list : {ButtPresetName.get(), PotPresetName.get()}) list->setToolTip(PresetsSource);
  ShowHelpText();
}

void TForm1::ShowPotPresetName() {
  ShowPresetName(PotPresetName, PotPresetKeys,
                 PotByte0HEX->text() + PotByte1HEX->text() + PotMinHEX->text() + PotMaxHEX->text());
}

void TForm1::ShowButtPresetName() {
  ShowPresetName(ButtPresetName, ButtPresetKeys, ButtByte0HEX->text() + ButtByte1HEX->text() + ButtByte2HEX->text());
}

void TForm1::PotPresetNameChange() {
  if (const std::string* key = ChosenPresetKey(PotPresetName, PotPresetKeys)) ApplyPotPreset(*key);
}

void TForm1::ButtPresetNameChange() {
  if (const std::string* key = ChosenPresetKey(ButtPresetName, ButtPresetKeys)) ApplyButtPreset(*key);
}

// The bytes go through the fields, which clamp and store them; the list keeps the chosen name.
void TForm1::ApplyPotPreset(const std::string& code) {
  const int k = PotPresetName->ItemIndex();
  if (PresetCopiesNameCheckBox->isChecked() && k >= 0) {
    const std::string name = editor::ToImageText(PotPresetName->itemText(k));
    PotLabel->setText(editor::FromImageText(bank::PresetLabelFromName(name)));
  }
  const std::optional<uint32_t> v = bank::ParsePresetCode(code);
  if (!v) return;
  PotPresetApplying = true;
  PotByte0->setValue(static_cast<int>(*v >> 24 & 0xFF));
  PotByte1->setValue(static_cast<int>(*v >> 16 & 0xFF));
  PotMin->setValue(static_cast<int>(*v >> 8 & 0xFF));
  PotMax->setValue(static_cast<int>(*v & 0xFF));
  PotPresetApplying = false;
}

void TForm1::ApplyButtPreset(const std::string& code) {
  const std::optional<uint32_t> v = bank::ParsePresetCode(code);
  if (!v) return;
  ButtPresetApplying = true;
  ButtByte0->setValue(static_cast<int>(*v >> 16 & 0xFF));
  ButtByte1->setValue(static_cast<int>(*v >> 8 & 0xFF));
  ButtByte2->setValue(static_cast<int>(*v & 0xFF));
  ButtPresetApplying = false;
}
