#include "mnemonics.h"

#include <QAbstractButton>
#include <QApplication>
#include <QProxyStyle>
#include <QShortcut>
#include <QStyleFactory>
#include <QStyleOption>
#include <QTabBar>
#include <QTabWidget>

namespace {

const char* const kLetter = "MnemonicLetter";       // QChar, on a button
const char* const kTabLetters = "MnemonicLetters";  // QString, one letter or blank per tab

QKeySequence AltKey(QChar letter) { return QKeySequence(Qt::ALT | Qt::Key(letter.toUpper().unicode())); }

// The text as Qt would draw it with an '&' before the letter's first occurrence.
QString MarkedText(const QString& text, QChar letter) {
  if (letter.isNull() || letter.isSpace()) return text;
  QString marked = text;
  marked.replace('&', "&&");
  const int at = marked.indexOf(letter, 0, Qt::CaseInsensitive);
  if (at >= 0) marked.insert(at, '&');
  return marked;
}

// Draws the labels of the controls that carry a letter with it underlined; all else is the
// application's style as it was when the first mnemonic was given.
class MnemonicStyle : public QProxyStyle {
 public:
  MnemonicStyle() : QProxyStyle(QStyleFactory::create(QApplication::style()->name())) {}

  void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                   const QWidget* widget) const override {
    if (widget && (element == CE_PushButtonLabel || element == CE_CheckBoxLabel)) {
      if (const auto* button = qstyleoption_cast<const QStyleOptionButton*>(option)) {
        QStyleOptionButton marked(*button);
        marked.text = MarkedText(button->text, widget->property(kLetter).toChar());
        QProxyStyle::drawControl(element, &marked, painter, widget);
        return;
      }
    }
    if (widget && element == CE_ToolButtonLabel) {
      if (const auto* button = qstyleoption_cast<const QStyleOptionToolButton*>(option)) {
        QStyleOptionToolButton marked(*button);
        marked.text = MarkedText(button->text, widget->property(kLetter).toChar());
        QProxyStyle::drawControl(element, &marked, painter, widget);
        return;
      }
    }
    if (widget && element == CE_TabBarTabLabel) {
      if (const auto* tab = qstyleoption_cast<const QStyleOptionTab*>(option)) {
        const QString letters = widget->property(kTabLetters).toString();
        if (tab->tabIndex >= 0 && tab->tabIndex < letters.size()) {
          QStyleOptionTab marked(*tab);
          marked.text = MarkedText(tab->text, letters[tab->tabIndex]);
          QProxyStyle::drawControl(element, &marked, painter, widget);
          return;
        }
      }
    }
    QProxyStyle::drawControl(element, option, painter, widget);
  }
};

QStyle* SharedMnemonicStyle() {
  // Lives as long as the application; a widget that outlives it falls back to the application's.
  static QStyle* style = [] {
    QStyle* s = new MnemonicStyle;
    s->setParent(qApp);
    return s;
  }();
  return style;
}

}  // namespace

void GiveMnemonic(QAbstractButton* button, QChar letter) {
  button->setProperty(kLetter, letter);
  button->setShortcut(AltKey(letter));
  button->setStyle(SharedMnemonicStyle());
}

void GiveTabMnemonic(QTabWidget* tabs, int index, QChar letter) {
  QTabBar* bar = tabs->tabBar();
  QString letters = bar->property(kTabLetters).toString();
  if (letters.size() <= index) letters = letters.leftJustified(index + 1, ' ');
  letters[index] = letter;
  bar->setProperty(kTabLetters, letters);
  bar->setStyle(SharedMnemonicStyle());
  auto* shortcut = new QShortcut(AltKey(letter), tabs);
  QObject::connect(shortcut, &QShortcut::activated, tabs, [tabs, index] {
    if (tabs->isTabVisible(index) && tabs->isTabEnabled(index)) tabs->setCurrentIndex(index);
  });
}
