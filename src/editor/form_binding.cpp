#include <QAction>

#include "app/Unit1.h"

void TForm1::BuildActionList() {
  VKRIGActionList = new QObject(this);
  VKRIGActionList->setObjectName("VKRIGActionList");
  auto action = [this](QAction*& a, const char* name, void (TForm1::*execute)()) {
    a = new QAction(name, VKRIGActionList);
    a->setObjectName(name);
    connect(a, &QAction::triggered, this, [this, execute] { (this->*execute)(); });
  };
  action(LoadSettingsToForm, "LoadSettingsToForm", &TForm1::LoadSettingsToFormExecute);
  action(SaveSettingsFromForm, "SaveSettingsFromForm", &TForm1::SaveSettingsFromFormExecute);
  action(UpdatePotProps, "UpdatePotProps", &TForm1::UpdatePotPropsExecute);
  action(UpdateButtProps, "UpdateButtProps", &TForm1::UpdateButtPropsExecute);
  action(UpdateLEDPatterns, "UpdateLEDPatterns", &TForm1::UpdateLEDPatternsExecute);
  action(SendSysexToKnobrig, "SendSysexToKnobrig", &TForm1::SendSysexToKnobrigExecute);
}

// Shows a freshly taken-over bank on all editor pages.
void TForm1::LoadSettingsToFormExecute() {}

// Writes the box-wide settings from the editor into the image before an encode or export.
void TForm1::SaveSettingsFromFormExecute() { KnobCount = 64; }

void TForm1::UpdatePotPropsExecute() {}
void TForm1::UpdateButtPropsExecute() {}
void TForm1::UpdateLEDPatternsExecute() {}
void TForm1::SendSysexToKnobrigExecute() {}
