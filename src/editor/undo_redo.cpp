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

#include "app/edit_tracking.h"
#include "app/module_state.h"
#include "platform/combo_box.h"
#include "virtualbox/Unit2.h"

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

void TForm1::BuildUndoControls() {
  Edits = std::make_shared<EditTracking>();
  UndoBankEdit = new QAction("Undo", this);
  UndoBankEdit->setObjectName("UndoBankEdit");
  UndoBankEdit->setShortcuts({QKeySequence(Qt::CTRL | Qt::Key_Z)});
  RedoBankEdit = new QAction("Redo", this);
  RedoBankEdit->setObjectName("RedoBankEdit");
  RedoBankEdit->setShortcuts({QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z), QKeySequence(Qt::CTRL | Qt::Key_Y)});
  for (QAction* a : {UndoBankEdit, RedoBankEdit}) {
    a->setShortcutContext(Qt::WindowShortcut);
    a->setEnabled(false);
    addAction(a);
  }
  UndoBankEdit->setToolTip("Undo the last change of the bank (Ctrl+Z)");
  RedoBankEdit->setToolTip("Redo the change undone last (Ctrl+Shift+Z)");
  connect(UndoBankEdit, &QAction::triggered, this, [this] { UndoBankEditExecute(); });
  connect(RedoBankEdit, &QAction::triggered, this, [this] { RedoBankEditExecute(); });

  auto* corner = new QWidget(PageControl1);
  corner->setObjectName("UndoRedoPanel");
  auto* row = new QHBoxLayout(corner);
  row->setContentsMargins(0, 0, 2, 0);
  row->setSpacing(0);
  UndoButton = MakeToolButton(corner, "UndoButton", UndoBankEdit);
  RedoButton = MakeToolButton(corner, "RedoButton", RedoBankEdit);
  row->addWidget(UndoButton);
  row->addWidget(RedoButton);
  PageControl1->setCornerWidget(corner, Qt::TopRightCorner);
}

// Every control of the three editor pages reports its changes; the comparison of images decides
// whether the bank changed, so showing entries makes no step.
void TForm1::StartEditTracking() {
  for (QWidget* page : {BoxSettingsTabsheet, PotSettings, ButtSettings}) {
    for (QWidget* w : page->findChildren<QWidget*>()) {
      QObject* inner = w->parent();
      if (auto* spin = qobject_cast<QSpinBox*>(w)) {
        connect(spin, &QSpinBox::valueChanged, &Edits->context, [this, spin] { NoteEditorChange(spin); });
        new ChoiceFieldUndoKeys(spin, UndoBankEdit, RedoBankEdit);
      } else if (auto* list = qobject_cast<TComboBox*>(w)) {
        connect(list, &TComboBox::Change, &Edits->context, [this, list] { NoteEditorChange(list); });
        if (list->isEditable()) new ChoiceFieldUndoKeys(list, UndoBankEdit, RedoBankEdit);
      } else if (auto* box = qobject_cast<QCheckBox*>(w)) {
        connect(box, &QCheckBox::toggled, &Edits->context, [this, box] { NoteEditorChange(box); });
      } else if (auto* edit = qobject_cast<QLineEdit*>(w);
                 edit && !qobject_cast<QAbstractSpinBox*>(inner) && !qobject_cast<QComboBox*>(inner)) {
        Edits->typingFields.push_back(edit);
        connect(edit, &QLineEdit::textChanged, &Edits->context, [this, edit] { NoteEditorChange(edit); });
      }
    }
  }
  // Typing ends when the focus moves on: coming back to the field starts a new step.
  connect(qApp, &QApplication::focusChanged, &Edits->context, [this] {
    CheckBankEdits();
    Edits->tracker.closeStep();
  });
  connect(LoadSettingsToForm, &QAction::triggered, &Edits->context, [this] { BankTakenOver(); });
  Edits->tracker.start(BankAsShown());
  Edits->started = true;
  UpdateUndoActions();
  UpdateModifiedMark();
}

void TForm1::NoteEditorChange(QObject* source) {
  if (!Edits->started || Edits->showingStep) return;
  if (Edits->checkPending) {
    if (source != Edits->source) Edits->mixedSources = true;
    return;
  }
  Edits->checkPending = true;
  Edits->source = source;
  Edits->mixedSources = false;
  QTimer::singleShot(0, &Edits->context, [this] { CheckBankEdits(); });
}

void TForm1::CheckBankEdits() {
  if (!Edits->checkPending) return;
  Edits->checkPending = false;
  int mergeKey = 0;
  if (!Edits->mixedSources) {
    const auto& fields = Edits->typingFields;
    const auto it = std::find(fields.begin(), fields.end(), Edits->source);
    if (it != fields.end()) mergeKey = static_cast<int>(it - fields.begin()) + 1;
  }
  if (mergeKey == 0) Edits->tracker.closeStep();
  Edits->tracker.changed(BankAsShown(), mergeKey);
  UpdateUndoActions();
  UpdateModifiedMark();
}

// A dump was taken over (file, box): one step, and the bank to compare with from now on.
void TForm1::BankTakenOver() {
  if (!Edits->started || Edits->showingStep) return;
  Edits->checkPending = false;  // the fields it set are part of the take-over
  Edits->tracker.takeOver(BankAsShown());
  UpdateUndoActions();
  UpdateModifiedMark();
}

void TForm1::UndoBankEditExecute() {
  CheckBankEdits();
  if (!Edits->tracker.canUndo()) return;
  ShowBankStep(Edits->tracker.undo(BankImage));
}

void TForm1::RedoBankEditExecute() {
  CheckBankEdits();
  if (!Edits->tracker.canRedo()) return;
  ShowBankStep(Edits->tracker.redo(BankImage));
}

// Puts a step's bank into the image and on every page, as a take-over shows a bank.
void TForm1::ShowBankStep(const bank::BankImage& image) {
  Edits->showingStep = true;
  BankImage = image;
  LoadSettingsToForm->trigger();
  Edits->showingStep = false;
  Edits->checkPending = false;
  if (ZezozEriv && ZezozEriv->isVisible()) RefreshKnobsFromBank();
  UpdateUndoActions();
  UpdateModifiedMark();
}

void TForm1::UpdateUndoActions() {
  UndoBankEdit->setEnabled(Edits->tracker.canUndo());
  RedoBankEdit->setEnabled(Edits->tracker.canRedo());
}
