#pragma once
#include <QString>
#include <QStringList>
#include <QtTest>

#include "midi_peers.h"
#include "test_windows.h"

// End-to-end tests need the JACK server: one named by JACK_DEFAULT_SERVER that does not answer is a
// failure (the test run started it), none at all only skips the test.
#define REQUIRE_JACK_SERVER()                                                                          \
  do {                                                                                                 \
    if (!JackReachable()) {                                                                            \
      if (qEnvironmentVariableIsSet("JACK_DEFAULT_SERVER"))                                            \
        QFAIL("the JACK server named by JACK_DEFAULT_SERVER is not running");                          \
      QSKIP("no JACK server");                                                                         \
    }                                                                                                  \
  } while (false)

// A box simulator over JACK with the window's real ports connected to it. The simulator comes
// first, so that the window lists its ports when it starts.
struct WindowOnBox {
  explicit WindowOnBox(const QStringList& boxArgs = {});
  // Empty once the simulator runs and the window has chosen its ports; else what went wrong.
  QString problem;
  bool Ready() const { return problem.isEmpty(); }
  BoxSim box;
  TestWindows windows;
  TForm1& form;
};
