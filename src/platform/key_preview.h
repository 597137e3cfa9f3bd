#pragma once
#include <QObject>
#include <QPointer>
#include <functional>

class QWidget;

// The window's key preview: every key pressed in a window reaches the handler before the focused
// control sees it. A handler that returns true consumes the key; any other key goes on as usual.
using KeyHandler = std::function<bool(int key, Qt::KeyboardModifiers shift)>;
void InstallKeyPreview(QWidget* window, KeyHandler handler);

class KeyPreview : public QObject {
  Q_OBJECT
 public:
  KeyPreview(QWidget* window, KeyHandler handler);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QPointer<QWidget> window_;
  KeyHandler handler_;
};
