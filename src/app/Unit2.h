#pragma once
#include <QWidget>

// The virtual box window: a passive container. Its generated controls belong to it; their
// handlers, the emulation state and the bank belong to the main window.
class TZezozEriv : public QWidget {
  Q_OBJECT
 public:
  explicit TZezozEriv(QWidget* parent = nullptr);
  ~TZezozEriv() override;
};
