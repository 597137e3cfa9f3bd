#include "key_preview.h"

#include <QApplication>
#include <QKeyEvent>
#include <QWidget>

// Watching the application sees the key on its way to whichever control has the focus; the
// filter belongs to the window and goes with it.
KeyPreview::KeyPreview(QWidget* window, KeyHandler handler)
    : QObject(window), window_(window), handler_(std::move(handler)) {
  qApp->installEventFilter(this);
}

bool KeyPreview::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() != QEvent::KeyPress || !window_) return false;
  auto* w = qobject_cast<QWidget*>(watched);
  if (!w || w->window() != window_) return false;
  auto* key = static_cast<QKeyEvent*>(event);
  if (!handler_(key->key(), key->modifiers())) return false;
  key->accept();
  return true;
}

void InstallKeyPreview(QWidget* window, KeyHandler handler) { new KeyPreview(window, std::move(handler)); }
