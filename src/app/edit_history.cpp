#include "edit_history.h"

#include <QAbstractSpinBox>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QSpinBox>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>
#include <algorithm>

#include "Unit1.h"
#include "bank/bank_as_shown.h"
#include "module_state.h"
#include "platform/combo_box.h"

namespace {

// Ctrl+Z and Ctrl+Shift+Z in a numeric field or an editable list undo the bank, unless the field
// holds typing of its own to undo: such a field's history is gone as soon as the program sets it.
class ChoiceFieldUndoKeys : public QObject {
 public:
  ChoiceFieldUndoKeys(QWidget* field, const QAction* undo, const QAction* redo)
      : QObject(field), field_(field), undo_(undo), redo_(redo) {
    field->installEventFilter(this);
    if (QLineEdit* edit = field->findChild<QLineEdit*>()) edit->installEventFilter(this);
  }

 protected:
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() != QEvent::ShortcutOverride) return false;
    const QKeySequence pressed(static_cast<QKeyEvent*>(event)->keyCombination());
    const QLineEdit* edit = field_->findChild<QLineEdit*>();
    const bool undo = undo_->shortcuts().contains(pressed);
    const bool redo = redo_->shortcuts().contains(pressed);
    if (!undo && !redo) return false;
    if (edit && (undo ? edit->isUndoAvailable() : edit->isRedoAvailable())) return false;
    event->ignore();  // not the field's: the window's shortcut takes it
    return true;
  }

 private:
  QWidget* field_;
  const QAction* undo_;
  const QAction* redo_;
};

QToolButton* MakeToolButton(QWidget* parent, const char* name, QAction* action) {
  auto* b = new QToolButton(parent);
  b->setObjectName(name);
  b->setProperty("Tag", 0);
  b->setDefaultAction(action);
  b->setAutoRaise(true);
  b->setFocusPolicy(Qt::NoFocus);  // the field being edited keeps the focus
  return b;
}

}  // namespace

EditHistory::EditHistory(TForm1& form) : form_(form) {
  undo_ = new QAction("Undo", &form);
  undo_->setObjectName("UndoBankEdit");
  undo_->setShortcuts({QKeySequence(Qt::CTRL | Qt::Key_Z)});
  redo_ = new QAction("Redo", &form);
  redo_->setObjectName("RedoBankEdit");
  redo_->setShortcuts({QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z), QKeySequence(Qt::CTRL | Qt::Key_Y)});
  for (QAction* a : {undo_, redo_}) {
    a->setShortcutContext(Qt::WindowShortcut);
    a->setEnabled(false);
    form.addAction(a);
  }
  undo_->setToolTip("Undo the last change of the bank (Ctrl+Z)");
  redo_->setToolTip("Redo the change undone last (Ctrl+Shift+Z)");
  connect(undo_, &QAction::triggered, this, [this] { Undo(); });
  connect(redo_, &QAction::triggered, this, [this] { Redo(); });

  auto* corner = new QWidget(form.PageControl1);
  corner->setObjectName("UndoRedoPanel");
  auto* row = new QHBoxLayout(corner);
  row->setContentsMargins(0, 0, 2, 0);
  row->setSpacing(0);
  row->addWidget(MakeToolButton(corner, "UndoButton", undo_));
  row->addWidget(MakeToolButton(corner, "RedoButton", redo_));
  form.PageControl1->setCornerWidget(corner, Qt::TopRightCorner);
  connect(form_.LoadSettingsToForm, &QAction::triggered, this, [this] { TakenOver(); });
}

// Every control of the three editor pages reports its changes; the comparison of images decides
// whether the bank changed, so showing entries makes no step.
void EditHistory::Start() {
  for (QWidget* page : {form_.BoxSettingsTabsheet, form_.PotSettings, form_.ButtSettings}) {
    for (QWidget* w : page->findChildren<QWidget*>()) {
      QObject* inner = w->parent();
      if (auto* spin = qobject_cast<QSpinBox*>(w)) {
        connect(spin, &QSpinBox::valueChanged, this, [this, spin] { NoteChange(spin); });
        new ChoiceFieldUndoKeys(spin, undo_, redo_);
      } else if (auto* list = qobject_cast<TComboBox*>(w)) {
        connect(list, &TComboBox::Change, this, [this, list] { NoteChange(list); });
        if (list->isEditable()) new ChoiceFieldUndoKeys(list, undo_, redo_);
      } else if (auto* box = qobject_cast<QCheckBox*>(w)) {
        connect(box, &QCheckBox::toggled, this, [this, box] { NoteChange(box); });
      } else if (auto* edit = qobject_cast<QLineEdit*>(w);
                 edit && !qobject_cast<QAbstractSpinBox*>(inner) && !qobject_cast<QComboBox*>(inner)) {
        typingFields_.push_back(edit);
        connect(edit, &QLineEdit::textChanged, this, [this, edit] { NoteChange(edit); });
      }
    }
  }
  // Typing ends when the focus moves on: coming back to the field starts a new step.
  connect(qApp, &QApplication::focusChanged, this, [this] {
    CheckEdits();
    tracker_.closeStep();
  });
  // A bank given at start came after the built-in one: it is a step, as if opened later.
  if (firstBank_ && takeOversBeforeStart_ > 1) {
    tracker_.start(*firstBank_);
    tracker_.takeOver(form_.BankAsShown());
  } else {
    tracker_.start(form_.BankAsShown());
  }
  firstBank_.reset();
  started_ = true;
  UpdateActions();
  UpdateModifiedMark();
}

void EditHistory::NoteChange(QObject* source) {
  if (!started_ || showingStep_) return;
  if (checkPending_) {
    if (source != source_) mixedSources_ = true;
    return;
  }
  checkPending_ = true;
  source_ = source;
  mixedSources_ = false;
  QTimer::singleShot(0, this, [this] { CheckEdits(); });
}

void EditHistory::CheckEdits() {
  if (!checkPending_) return;
  checkPending_ = false;
  int mergeKey = 0;
  if (!mixedSources_) {
    const auto it = std::find(typingFields_.begin(), typingFields_.end(), source_);
    if (it != typingFields_.end()) mergeKey = static_cast<int>(it - typingFields_.begin()) + 1;
  }
  if (mergeKey == 0) tracker_.closeStep();
  tracker_.changed(form_.BankAsShown(), mergeKey);
  UpdateActions();
  UpdateModifiedMark();
}

// A dump was taken over: one step, and the bank to compare with from now on.
void EditHistory::TakenOver() {
  if (showingStep_) return;
  if (!started_) {
    // The pages are not there yet: the first bank, as they will show it, is where the steps begin.
    if (++takeOversBeforeStart_ == 1) firstBank_ = bank::BankAsShown(BankImage);
    return;
  }
  checkPending_ = false;  // the fields it set are part of the take-over
  tracker_.takeOver(form_.BankAsShown());
  UpdateActions();
  UpdateModifiedMark();
}

void EditHistory::Undo() {
  CheckEdits();
  if (!tracker_.canUndo()) return;
  ShowStep(tracker_.undo(BankImage));
}

void EditHistory::Redo() {
  CheckEdits();
  if (!tracker_.canRedo()) return;
  ShowStep(tracker_.redo(BankImage));
}

// Puts a step's bank into the image and on every page, as a take-over shows a bank.
void EditHistory::ShowStep(const bank::BankImage& image) {
  showingStep_ = true;
  BankImage = image;
  form_.LoadSettingsToForm->trigger();
  showingStep_ = false;
  checkPending_ = false;
  form_.RefreshShownKnobs();
  UpdateActions();
  UpdateModifiedMark();
}

void EditHistory::UpdateActions() {
  undo_->setEnabled(tracker_.canUndo());
  redo_->setEnabled(tracker_.canRedo());
}

// The box-wide options reach the image only when a store or send rewrites them; compared as
// they will be written, a ticked option is an edit and a freshly loaded bank is none.
bool EditHistory::Modified() {
  CheckEdits();
  return tracker_.modified(form_.BankAsShown());
}

void EditHistory::MarkSaved(const bank::BankImage& image) {
  tracker_.saved(image);
  UpdateModifiedMark();
}

void EditHistory::SendStarted(const bank::BankImage& encoded) { sending_ = encoded; }

void EditHistory::SendFinished() {
  if (!sending_) return;
  const bank::BankImage sent = *sending_;
  sending_.reset();
  MarkSaved(sent);
}

void EditHistory::UpdateModifiedMark() {
  if (started_) form_.setWindowModified(tracker_.modified(form_.BankAsShown()));
}
