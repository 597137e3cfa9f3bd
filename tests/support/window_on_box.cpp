/*
 * Joins a simulator and a window, and keeps in `problem` the first step that failed.
 */
#include "window_on_box.h"

#include "platform/midi_ports.h"

WindowOnBox::WindowOnBox(const QStringList& boxArgs)
    : box(boxArgs), windows(SystemMidiPorts()), form(*windows.form) {
  if (!box.Started())
    problem = "the box simulator did not start:\n" + box.Lines().join('\n');
  else if (!ConnectWindowToBox(form, box))
    problem = QString("the window does not list the ports '%1' and '%2'").arg(box.OutPort(), box.InPort());
}
