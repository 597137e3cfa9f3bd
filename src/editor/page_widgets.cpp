#include "page_widgets.h"

#include <QCheckBox>
#include <QFontDatabase>
#include <QLabel>
#include <QLineEdit>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QEvent>
#include <algorithm>
#include <map>
#include <utility>
#include <string_view>

#include "platform/combo_box.h"
#include "platform/field_line_edit.h"
#include "platform/font_change.h"
#include "platform/spin_edit.h"
#include "platform/value_label.h"

namespace editor {

namespace {
template <class W>
W* Named(W* w, const char* name) {
  if (name) w->setObjectName(name);
  w->setProperty("Tag", 0);
  return w;
}

// Two HEX digits take the room of the widest pair whatever they read, so a new value repaints the
// digits and measures no text for the layout.
class HexLabel : public ValueLabel {
 public:
  using ValueLabel::ValueLabel;
  QSize sizeHint() const override { return Hint(); }
  QSize minimumSizeHint() const override { return Hint(); }

 protected:
  void changeEvent(QEvent* event) override {
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange) hint_ = QSize();
    ValueLabel::changeEvent(event);
  }
  bool SameHintsWith(const QString&) const override { return hint_.isValid(); }

 private:
  QSize Hint() const {
    if (hint_.isValid()) return hint_;
    const QFontMetrics fm(font());
    int widest = 0;
    for (const char c : std::string_view("0123456789ABCDEF")) widest = std::max(widest, fm.horizontalAdvance(QChar(c)));
    const QSize shown = QLabel::sizeHint();
    hint_ = QSize(shown.width() - fm.horizontalAdvance(text()) + 2 * widest, shown.height());
    return hint_;
  }
  mutable QSize hint_;
};

// A caption measures each of its few texts once (those that follow the event type change with
// every other encoder shown): the layout is asked again, but no text is measured. Margins and
// wrapping stay as built.
class CaptionLabel : public ValueLabel {
 public:
  using ValueLabel::ValueLabel;
  QSize sizeHint() const override { return Hints().first; }
  QSize minimumSizeHint() const override { return Hints().second; }

 protected:
  void changeEvent(QEvent* event) override {
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange) hints_.clear();
    ValueLabel::changeEvent(event);
  }
  // The same hints, or the same heights in a grid column whose width the caption sets neither with
  // its text nor with the new one.
  bool SameHintsWith(const QString& text) const override {
    const auto now = hints_.find(this->text());
    const auto then = hints_.find(text);
    if (now == hints_.end() || then == hints_.end()) return false;
    const auto& [hint, least] = now->second;
    const auto& [newHint, newLeast] = then->second;
    if (now->second == then->second) return true;
    const auto* grid = dynamic_cast<const ValueLabelGrid*>(parentWidget() ? parentWidget()->layout() : nullptr);
    return grid && !wordWrap() && hint.height() == newHint.height() && least.height() == newLeast.height() &&
           grid->OthersSetColumnWidth(this, hint.expandedTo(newHint), least.expandedTo(newLeast));
  }

 private:
  const std::pair<QSize, QSize>& Hints() const {
    auto found = hints_.find(text());
    if (found == hints_.end()) found = hints_.emplace(text(), std::pair(QLabel::sizeHint(), QLabel::minimumSizeHint())).first;
    return found->second;
  }
  mutable std::map<QString, std::pair<QSize, QSize>> hints_;
};
}  // namespace

TCSpinEdit* NewSpin(QWidget* parent, const char* name, int minValue, int maxValue, int value) {
  auto* s = Named(new TCSpinEdit(minValue, maxValue, value, parent), name);
  s->setAlignment(Qt::AlignRight);
  s->setFixedWidth(64);
  return s;
}

TCSpinEdit* NewSpin(QWidget* parent, const char* name, bank::Range range, int value) {
  return NewSpin(parent, name, range.lo, range.hi, value);
}

QStringList ItemTexts(const bank::ListField& list) {
  QStringList texts;
  for (const bank::ListItem& item : list.items) {
    texts << QString::fromLatin1(item.text.data(), static_cast<qsizetype>(item.text.size()));
  }
  return texts;
}

TComboBox* NewList(QWidget* parent, const char* name, const QStringList& items) {
  auto* c = Named(new TComboBox(parent), name);
  c->addItems(items);
  return c;
}

TComboBox* NewEditableList(QWidget* parent, const char* name, const QStringList& items) {
  auto* c = Named(new TComboBox(parent, true), name);
  c->addItems(items);
  return c;
}

namespace {

void FitListToItems(TComboBox* list) {
  int text = 0;
  const QFontMetrics fm(list->font());
  for (int i = 0; i < list->count(); ++i) text = std::max(text, fm.horizontalAdvance(list->itemText(i).trimmed()));
  // The frame and the arrow: the whole list less its text field, for a list of any width.
  QStyleOptionComboBox opt;
  opt.initFrom(list);
  opt.editable = list->isEditable();
  opt.rect = QRect(0, 0, 400, list->sizeHint().height());
  const QRect field = list->style()->subControlRect(QStyle::CC_ComboBox, &opt, QStyle::SC_ComboBoxEditField, list);
  constexpr int kTextMargins = 2 * 2 + 2;  // the text field's own, and a pixel of air each side
  list->setMinimumContentsLength(0);
  list->setMinimumWidth(text + opt.rect.width() - field.width() + kTextMargins);
}

}  // namespace

void FitToItems(TComboBox* list) {
  new FollowsFont(list, [list] { FitListToItems(list); });  // measured again at a new font
}

QLineEdit* NewEdit(QWidget* parent, const char* name, int maxLength, const QString& text) {
  auto* e = Named(new FieldLineEdit(parent), name);
  e->setMaxLength(maxLength);
  e->setText(text);
  return e;
}

QCheckBox* NewCheck(QWidget* parent, const char* name, const QString& caption) {
  return Named(new QCheckBox(caption, parent), name);
}

QLabel* NewLabel(QWidget* parent, const char* name, const QString& text) {
  return Named(new QLabel(text, parent), name);
}

QLabel* NewCaption(QWidget* parent, const QString& text, QWidget* field, const char* name) {
  QLabel* l = Named(new CaptionLabel(text, parent), name);
  l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  l->setBuddy(field);
  return l;
}

QLabel* NewHex(QWidget* parent, const char* name, const QString& text) {
  QLabel* l = Named(new HexLabel(text, parent), name);
  // The desktop's fixed-width face; only the face is the label's own, so its size follows the
  // page's text, also when the desktop's font changes.
  QFont fixed;
  fixed.setFamilies(QFontDatabase::systemFont(QFontDatabase::FixedFont).families());
  fixed.setStyleHint(QFont::TypeWriter);
  l->setFont(fixed);
  l->setAlignment(Qt::AlignCenter);
  return l;
}

std::string ToImageText(const QString& text) { return text.toLatin1().toStdString(); }

QString FromImageText(const std::string& text) { return QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size())); }

}  // namespace editor
