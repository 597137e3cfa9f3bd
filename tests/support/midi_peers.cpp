#include "midi_peers.h"

#include <jack/jack.h>
#include <sys/prctl.h>
#include <signal.h>
#include <unistd.h>

#include <QComboBox>
#include <QDir>
#include <QThread>
#include <QtTest>

#include "app/Unit1.h"
#include "platform/jack_client_core.h"
#include "platform/jack_probe_core.h"

bool JackReachable() { return midi::JackServerRunning(); }

namespace {

// The server shows a client's new port to the others from its next cycle on, which may come late
// on a busy machine: a test that lists ports right after "ready:" could miss them.
bool PortsListed(const QStringList& names, int timeoutMs) {
  jack_status_t status{};
  jack_client_t* c = nullptr;
  {
    // One client opens or closes at a time in a process, the window's included.
    std::lock_guard<std::mutex> lock(midi::JackLifeLock());
    // JackNoStartServer makes the open fail when no server runs, instead of launching one.
    c = jack_client_open("knobrig-test-probe", JackNoStartServer, &status);
  }
  if (!c) {
    qWarning("the port probe found no JACK client place: status 0x%x", static_cast<unsigned>(status));
    return false;
  }
  // The life lock is free while polling, so other clients in this process can open or close
  // meanwhile; it is taken again for the close.
  QElapsedTimer t;
  t.start();
  bool all = false;
  while (!all && t.elapsed() < timeoutMs) {
    // Each pass starts from true and one missing port makes it false, so all names must be found
    // in the same pass.
    all = true;
    for (const QString& n : names) all = all && jack_port_by_name(c, n.toUtf8().constData()) != nullptr;
    if (!all) QThread::msleep(10);
  }
  std::lock_guard<std::mutex> lock(midi::JackLifeLock());
  jack_client_close(c);
  return all;
}

}  // namespace

BoxSim::BoxSim(QStringList args, const QString& name) {
#ifdef KNOBRIG_BOXSIM
  static int serial = 0;
  name_ = name.isEmpty() ? QString("Test Box %1-%2").arg(getpid()).arg(++serial) : name;
  args << "--name" << name_ << "--api" << "jack" << "--timestamps";
  // The reply form a test run asks for (tests/CMakeLists.txt runs some with each), unless the test
  // chose one itself.
  const QString form = qEnvironmentVariable("KNOBRIG_BOXSIM_REPLY_FORM");
  if (!form.isEmpty() && !args.contains("--reply-form")) args << "--reply-form" << form;
  process_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
  // A test that dies must not leave its simulator running (and holding the test's output open).
  process_.setChildProcessModifier([] { prctl(PR_SET_PDEATHSIG, SIGKILL); });
  connect(&process_, &QProcess::readyReadStandardOutput, this, &BoxSim::ReadLines);
  process_.start(qEnvironmentVariable("KNOBRIG_BOXSIM_PROGRAM", KNOBRIG_BOXSIM), args);
  if (!process_.waitForStarted(5000)) return;
  QElapsedTimer t;
  t.start();
  while (t.elapsed() < 10000 && process_.state() == QProcess::Running) {
    process_.waitForReadyRead(100);
    ReadLines();
    if (!LinesStartingWith("ready:").isEmpty()) {
      started_ = PortsListed({InPort(), OutPort()}, 5000);
      break;
    }
  }
#else
  Q_UNUSED(args);
  Q_UNUSED(name);
#endif
}

BoxSim::~BoxSim() { Stop(); }

void BoxSim::Stop() {
  if (process_.state() == QProcess::NotRunning) return;
  process_.terminate();
  // terminate() lets the simulator close its ports itself; it is killed only if it still runs
  // after 5 seconds.
  if (!process_.waitForFinished(5000)) process_.kill();
  process_.waitForFinished(2000);
}

void BoxSim::Kill() {
  if (process_.state() == QProcess::NotRunning) return;
  process_.kill();
  process_.waitForFinished(5000);
}

void BoxSim::ReadLines() {
  partial_ += process_.readAllStandardOutput();
  int nl;
  // Reads can end in the middle of a line, so the rest waits in partial_ for its newline. "1234
  // ready: x" is stored as stamp 1234 and text "ready: x", at the same index in both lists.
  while ((nl = partial_.indexOf('\n')) >= 0) {
    const QString line = QString::fromUtf8(partial_.left(nl));
    partial_.remove(0, nl + 1);
    const int space = line.indexOf(' ');
    stamps_ << line.left(space).toLongLong();
    lines_ << line.mid(space + 1);
  }
}

QStringList BoxSim::LinesStartingWith(const QString& prefix) const {
  QStringList out;
  for (const QString& l : lines_)
    if (l.startsWith(prefix)) out << l;
  return out;
}

qint64 BoxSim::StampOf(const QString& text, int occurrence) const {
  // The count drops at each match: for occurrence 2 the first match leaves 1, and the second
  // reaches 0 and gives its stamp.
  for (int i = 0; i < lines_.size(); ++i)
    if (lines_[i].contains(text) && --occurrence == 0) return stamps_[i];
  return -1;
}

int SelectPortByName(QComboBox* list, const QString& name) {
  const int i = list->findText(name, Qt::MatchExactly);
  if (i >= 0) list->setCurrentIndex(i);
  return i;
}

bool ConnectWindowToBox(TForm1& form, const BoxSim& box) {
  // Index 0 counts as a failure just like -1, and the output list is left alone when the input
  // port was not found.
  const bool ok = SelectPortByName(form.MIDIInComboBox, box.OutPort()) > 0 &&
                  SelectPortByName(form.MIDIOutComboBox, box.InPort()) > 0;
  form.MIDIOutComboBoxChange();
  return ok;
}

QString FreshTestFolder(const QString& name) {
  const QString root = qEnvironmentVariable("KNOBRIG_TEST_TMP", QDir::tempPath() + "/knobrig-tests");
  QDir dir(root + "/" + name);
  dir.removeRecursively();
  QDir().mkpath(dir.path());
  return dir.path();
}
