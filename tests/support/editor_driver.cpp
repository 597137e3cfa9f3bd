/*
 * Plays a user's typing and picking on the editor's controls, and reads back captions and the
 * module's BankImage.
 */
#include "editor_driver.h"

#include <QAbstractSpinBox>
#include <QLabel>
#include <QLineEdit>
#include <QtTest>

#include "app/module_state.h"
#include "platform/combo_box.h"

void TypeInto(QAbstractSpinBox* field, const QString& text) {
  field->selectAll();
  QTest::keyClicks(field, text);
  QTest::keyClick(field, Qt::Key_Return);
}

void UserPick(TComboBox* list, int index) {
  // setCurrentIndex alone does not emit activated, which code waiting for a user's pick listens
  // to.
  list->setCurrentIndex(index);
  emit list->activated(index);
}

void TypeIntoList(TComboBox* list, const QString& text) {
  // Moves the cursor to the end without selecting, so typing adds to the text.
  list->lineEdit()->end(false);
  QTest::keyClicks(list->lineEdit(), text);
}

QString CaptionOf(QWidget* field) {
  for (QLabel* l : field->window()->findChildren<QLabel*>()) {
    if (l->buddy() == field) return l->text();
  }
  return "<no caption>";
}

uint8_t& ImageByte(int offset) { return BankImage.at(offset); }

bool ImageIsSevenBit() {
  for (uint8_t b : BankImage.bytes) {
    if (b > 0x7F) return false;
  }
  return true;
}
