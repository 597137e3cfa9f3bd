/*
 * Splits the font work of the start between a worker and its owner, who take turns through step_
 * under the mutex: the worker turns Reading into Read, then waits until the owner answers with
 * FillList or Stop.
 */
#include "font_warmup.h"

#include <fontconfig/fontconfig.h>

#include <QFontDatabase>
#include <QStringList>

// worker_ is the last member, so the mutex, condition and step that Run() uses exist before the
// thread starts.
FontWarmup::FontWarmup() : worker_([this] { Run(); }) {}

FontWarmup::~FontWarmup() { Finish(); }

void FontWarmup::Set(Step step) {
  {
    std::lock_guard lock(mutex_);
    step_ = step;
  }
  changed_.notify_all();
}

void FontWarmup::ApplicationReady() {
  {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [this] { return step_ != Step::Reading; });
    if (step_ != Step::Read) return;
  }
  Set(Step::FillList);
}

void FontWarmup::Finish() {
  {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [this] { return step_ != Step::Reading; });
    // Without this a worker that was never told to go on would wait for ever and join() with it; a
    // FillList already given stands.
    if (step_ == Step::Read) step_ = Step::Stop;
  }
  changed_.notify_all();
  if (worker_.joinable()) worker_.join();
}

void FontWarmup::Run() {
  FcInit();
  Set(Step::Read);
  {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [this] { return step_ != Step::Read; });
    if (step_ != Step::FillList) return;
  }
  QFontDatabase::families();
}
