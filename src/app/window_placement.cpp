#include "window_placement.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <algorithm>
#include <optional>

#include "settings_key.h"

namespace {

// The strip along the top of a window that must stay reachable: its title bar.
constexpr int kTitleStripHeight = 24;
constexpr int kGrabbableWidth = 100;

std::optional<int> StoredCoordinate(const QSettings& s, const char* key) {
  bool ok = false;
  const int v = s.value(key).toString().trimmed().toInt(&ok);
  if (!ok) return std::nullopt;
  return v;
}

// Wayland lets no client choose or learn its position: nothing there to keep.
bool PositionsMeanSomething() { return !QGuiApplication::platformName().startsWith("wayland"); }

}  // namespace

WindowPlacement::WindowPlacement(QWidget* window) : window_(window) {}

bool WindowPlacement::LandsOnScreen(const QRect& frame, const QList<QRect>& screens) {
  if (frame.isEmpty()) return false;
  const QRect strip(frame.topLeft(), QSize(frame.width(), std::min(kTitleStripHeight, frame.height())));
  const int wanted = std::min(kGrabbableWidth, frame.width());
  return std::any_of(screens.begin(), screens.end(), [&](const QRect& screen) {
    const QRect seen = strip.intersected(screen);
    return seen.height() == strip.height() && seen.width() >= wanted;
  });
}

void WindowPlacement::Restore() {
  if (!PositionsMeanSomething()) return;
  const QSettings s = SettingsKey();
  const std::optional<int> left = StoredCoordinate(s, "WINDOW_LEFT");
  const std::optional<int> top = StoredCoordinate(s, "WINDOW_TOP");
  if (!left || !top) return;
  // The frame is not known before the window is shown; the window's own size stands for it.
  const QRect frame(QPoint(*left, *top), window_->frameGeometry().size().expandedTo(window_->size()));
  QList<QRect> screens;
  for (const QScreen* screen : QGuiApplication::screens()) screens << screen->availableGeometry();
  if (LandsOnScreen(frame, screens)) window_->move(*left, *top);
}

void WindowPlacement::Save() {
  if (!PositionsMeanSomething() || !window_->isVisible()) return;
  QSettings s = SettingsKey();
  s.setValue("WINDOW_LEFT", QString::number(window_->pos().x()));
  s.setValue("WINDOW_TOP", QString::number(window_->pos().y()));
}
