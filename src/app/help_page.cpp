/*
 * Fills the read-only help tab from a fixed table of lines, into which the text in PresetsSource
 * is merged each time the page is composed, so the text can be composed again once the memo
 * exists.
 */
#include <QPlainTextEdit>
#include <QVBoxLayout>

#include "Unit1.h"

namespace {

// ShowHelpText finds its insertion point by the exact entry "Hints:", which needs an entry before
// it; reworded, the presets line would silently drop out.
const char* const kHelpText[] = {
    "About:",
    "----------",
    "vKnobrig64E Editor and Emulator",
    "Free software under the MIT licence (see LICENSE): use, copy and change it as you like;",
    "written by the Knobrig64E Editor developers.",
    "Newer versions are found on the project's home page (see the link on the MIDI Transfer page).",
    "The following great free components were used (in some form) in this program :",
    "  - MIDI port components: written for this program over RtMidi (ALSA sequencer and JACK)",
    "  - Knob control: a rotary control written for this program with Qt",
    "  - LCD label control: a dot-matrix LCD written for this program with Qt",
    "",
    "Hints:",
    "---------",
    "",
    "In SysEx page:",
    "  - settings will be saved in regristry when exiting the editor",
    "  - click on the message window to delete the logs",
    "  - configuration can be saved in a .syx and in a bank_tool compatible .ini file",
    "",
    "In Virtual ZezozEriv:",
    "  - Right-Click on Pots To Edit Faders",
    "  - click on LCD to switch display modes",
    "",
    "In Editor:",
    "  - use PAGE UP/PAGE DOWN keys to increase / decrease pot or button number",
    "  - use CTRL-C   and CTRL-V   to copy and paste pot or button properties",
    "",
    "",
    "More tips: https://knobrig.invalid/knobrig64e/tips",
};

}  // namespace

void TForm1::BuildHelpPage() {
  HelpMemo = new QPlainTextEdit(HelpTabSheet);
  HelpMemo->setObjectName("HelpMemo");
  HelpMemo->setReadOnly(true);
  HelpMemo->setAccessibleName("Help");
  HelpMemo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  // Needs HelpMemo assigned, since it reads and sets the memo's text.
  ShowHelpText();
  auto* layout = new QVBoxLayout(HelpTabSheet);
  layout->setContentsMargins(4, 4, 4, 4);
  layout->addWidget(HelpMemo);
}

// The About section ends with where the presets came from.
void TForm1::ShowHelpText() {
  QStringList lines;
  for (const char* line : kHelpText) {
    // The blank line before the heading is already in the list: with 11 lines collected, the
    // insert goes to index 10 and the blank moves to 11, still separating the sections.
    if (QLatin1StringView(line) == QLatin1StringView("Hints:")) lines.insert(lines.size() - 1, PresetsSource);
    lines << QString::fromLatin1(line);
  }
  const QString text = lines.join('\n');
  // Setting the text resets cursor and scroll position, so unchanged text is left alone.
  if (HelpMemo->toPlainText() != text) HelpMemo->setPlainText(text);
}
