#include <QApplication>
#include <QMessageBox>
#include <QScopeGuard>
#include <csignal>
#include <exception>

#include "Unit1.h"
#include "command_line.h"
#include "virtualbox/Unit2.h"
#include "desktop_identity.h"
#include "start_file.h"
#include "platform/font_warmup.h"
#include "platform/midi_ports.h"

namespace {

// Exceptions that escape a handler are shown and the program goes on.
class Application : public QApplication {
 public:
  using QApplication::QApplication;
  bool notify(QObject* receiver, QEvent* event) override {
    try {
      return QApplication::notify(receiver, event);
    } catch (const std::exception& e) {
      QMessageBox::critical(nullptr, applicationName(), QString::fromLocal8Bit(e.what()));
    } catch (...) {
      QMessageBox::critical(nullptr, applicationName(), "Unknown error");
    }
    return false;
  }
};

}  // namespace

int main(int argc, char** argv) {
  // --help and --version answer without a window, and without opening MIDI clients.
  if (const int rc = AnswerInfoOptions(argc, argv); rc >= 0) return rc;
  // The font configuration is read while the windows are built: the longest step before the first
  // paint.
  FontWarmup fonts;
  // The MIDI clients open meanwhile too; the port lists wait for them.
  PrestartSystemMidiPorts();
  // A file-size limit then fails the write, which the store reports, instead of ending the program.
  std::signal(SIGXFSZ, SIG_IGN);
  Application app(argc, argv);
  const auto fontsFinished = qScopeGuard([&fonts] { fonts.Finish(); });
  QString bankFile;
  if (int rc = 0; !BankFileArgument(app.arguments(), bankFile, rc)) return rc;
  app.setApplicationName("Knobrig64E Editor");
  SetDesktopIdentity();
  fonts.ApplicationReady();
  try {
    // The editor pages follow the first paint; whatever reaches them sooner has them built.
    TForm1 form(nullptr, nullptr, TForm1::PageBuilding::AfterFirstPaint);
    ZezozEriv = new TZezozEriv;
    FinishSystemMidiStartAfterPaint(form);
    // A bank given as the one argument (a file manager's "open with") opens after the default bank.
    if (!bankFile.isEmpty()) OpenStartFile(form, bankFile);
    form.show();
    const int rc = app.exec();
    delete ZezozEriv;
    ZezozEriv = nullptr;
    return rc;
  } catch (const std::exception& e) {
    QMessageBox::critical(nullptr, app.applicationName(), QString::fromLocal8Bit(e.what()));
  }
  return 0;
}
