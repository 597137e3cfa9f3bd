/*
 * Gives combo boxes an accessible interface that a factory hands to Qt on request. The interface
 * keeps no copy of what it tells: name, value, state and children are read from the widget at each
 * query, so nothing has to be kept in step with it. What it does not answer itself goes to
 * QAccessibleWidget.
 */
#include "combo_box_accessible.h"

#include <QAbstractItemView>
#include <QAccessible>
#include <QAccessibleWidget>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpression>

namespace {

// The text of the label that names `w`, as it reads without mnemonic marks and its colon.
QString CaptionOf(const QWidget* w) {
  // Only labels that are direct children of the same parent are searched, so a buddy label placed
  // elsewhere in the window gives no caption.
  const QWidget* parent = w->parentWidget();
  if (!parent) return {};
  for (const QLabel* label : parent->findChildren<QLabel*>(Qt::FindDirectChildrenOnly)) {
    if (label->buddy() != w) continue;
    QString text = label->text();
    // Removes an ampersand that no other follows, so a doubled one keeps its first: "Cut && &paste
    // :" becomes "Cut & paste :", and the next step takes the colon with the spaces around it.
    text.remove(QRegularExpression("&(?!&)"));
    text.remove(QRegularExpression("\\s*:\\s*$"));
    return text.trimmed();
  }
  return {};
}

class ListAccessible : public QAccessibleWidget {
 public:
  explicit ListAccessible(QComboBox* list) : QAccessibleWidget(list, QAccessible::ComboBox) {
    addControllingSignal(QLatin1String("activated(int)"));
  }

  QString text(QAccessible::Text t) const override {
    switch (t) {
      case QAccessible::Name: {
        if (!List()->accessibleName().isEmpty()) return List()->accessibleName();
        const QString caption = CaptionOf(List());
        return caption.isEmpty() ? Shown() : caption;
      }
      case QAccessible::Value:
        return Shown();
      default:
        return QAccessibleWidget::text(t);
    }
  }

  QAccessible::State state() const override {
    QAccessible::State s = QAccessibleWidget::state();
    s.expandable = true;
    s.expanded = List()->view()->isVisible();
    s.collapsed = !s.expanded;
    s.editable = List()->isEditable();
    return s;
  }

  // The pop-up's list, and the text field of an editable list.
  int childCount() const override { return List()->lineEdit() ? 2 : 1; }
  // The numbering here must agree with childCount() and indexOfChild(): the view is 0 and the text
  // field, if there is one, is 1.
  QAccessibleInterface* child(int index) const override {
    if (index == 0) return QAccessible::queryAccessibleInterface(List()->view());
    if (index == 1 && List()->lineEdit()) return QAccessible::queryAccessibleInterface(List()->lineEdit());
    return nullptr;
  }
  int indexOfChild(const QAccessibleInterface* child) const override {
    if (!child) return -1;
    if (child->object() == List()->view()) return 0;
    if (List()->lineEdit() && child->object() == List()->lineEdit()) return 1;
    return -1;
  }

  QStringList actionNames() const override {
    return QStringList{showMenuAction(), pressAction()} + QAccessibleWidget::actionNames();
  }
  void doAction(const QString& action) override {
    if (action == showMenuAction() || action == pressAction()) {
      // Both actions toggle, so the same action that opened the list closes it again.
      if (List()->view()->isVisible()) List()->hidePopup();
      else List()->showPopup();
      return;
    }
    QAccessibleWidget::doAction(action);
  }

 private:
  QComboBox* List() const { return static_cast<QComboBox*>(widget()); }
  QString Shown() const { return List()->lineEdit() ? List()->lineEdit()->text() : List()->currentText(); }
};

QAccessibleInterface* ListFactory(const QString& className, QObject* object) {
  // Qt asks with the object's own class name first and then with those of its base classes, so
  // subclasses of QComboBox arrive here too. A null answer lets Qt go on looking.
  if (className == QLatin1String("QComboBox") && object && object->isWidgetType())
    return new ListAccessible(static_cast<QComboBox*>(object));
  return nullptr;
}

}  // namespace

void NameListsByCaption() {
  // The static is initialised once, so further calls do not install the factory again.
  static const bool installed = (QAccessible::installFactory(ListFactory), true);
  (void)installed;
}
