// Starts the editor as main() does, until the main window's first paint.
#include <QApplication>
#include <QScopeGuard>

#include "app/Unit1.h"
#include "app/desktop_identity.h"
#include "first_paint.h"
#include "platform/font_warmup.h"
#include "platform/midi_ports.h"
#include "virtualbox/Unit2.h"

// Font and MIDI set-up begin before QApplication is built; FirstPaint goes in before show(), so it
// sees the first paint and ends the loop.
int main(int argc, char** argv) {
  FontWarmup fonts;
  PrestartSystemMidiPorts();
  QApplication app(argc, argv);
  // Declared after app, so Finish() runs before app is destroyed.
  const auto fontsFinished = qScopeGuard([&fonts] { fonts.Finish(); });
  app.setApplicationName("Knobrig64E Editor");
  SetDesktopIdentity();
  fonts.ApplicationReady();
  TForm1 form(nullptr, nullptr, TForm1::PageBuilding::AfterFirstPaint);
  ZezozEriv = new TZezozEriv;
  FinishSystemMidiStartAfterPaint(form);
  FirstPaint report(&form);
  form.show();
  return app.exec();
}
