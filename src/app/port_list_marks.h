#pragma once
#include <QComboBox>
#include <QStyledItemDelegate>

// The MIDI system of each port in a port list ("ALSA", "JACK"), shown beside its name without
// changing the item's text, which stays the device's exact name.
inline constexpr int kPortSystemRole = Qt::UserRole + 1;

// Gives item `index` its system: the mark, the tool tip and the accessible description
// ("JACK port"). An empty system (the "None" item) carries none.
void MarkPortItem(QComboBox* list, int index, const QString& system);

// Draws an item's mark at the right end of its row in the opened list.
class PortMarkDelegate : public QStyledItemDelegate {
 public:
  using QStyledItemDelegate::QStyledItemDelegate;
  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

 protected:
  void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override;
};

// A port list whose closed box shows the chosen port's mark too. Device names are long: the list
// is as wide as 24 characters (and an icon) and grows with the window, not with its longest name.
class PortComboBox : public QComboBox {
  Q_OBJECT
 public:
  explicit PortComboBox(QWidget* parent = nullptr);
  void showPopup() override;
  // The size QComboBox gives under AdjustToMinimumContentsLengthWithIcon, worked out the same way:
  // setting that policy makes the popup's list view at once, which costs start-up time.
  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;
  // The popup's rows draw the marks; given with the first popup, since the list view it needs costs
  // start-up time.
  void ShowMarksInRows();

 protected:
  void paintEvent(QPaintEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  QAbstractItemDelegate* marks_ = nullptr;
  mutable QSize hint_;  // kept until the font or the style changes, as QComboBox keeps its own
};
