#pragma once
#include <condition_variable>
#include <mutex>
#include <thread>

// Reads the desktop's font configuration on a worker thread while the application object is made,
// then fills the toolkit's font list there while the window is built. Reading fontconfig's files is
// the longest single step before the first paint. The window's thread waits for the list (through
// the toolkit's own lock) only when it needs a font sooner.
class FontWarmup {
 public:
  FontWarmup();  // starts reading the configuration at once; needs no application object
  ~FontWarmup();
  FontWarmup(const FontWarmup&) = delete;
  FontWarmup& operator=(const FontWarmup&) = delete;

  // Call once the application object exists and before anything needs a font: waits until the
  // configuration is read (the toolkit would otherwise read it a second time itself), then lets
  // the worker fill the font list.
  void ApplicationReady();
  // Waits for the worker; call it before the application object goes.
  void Finish();

 private:
  enum class Step { Reading, Read, FillList, Stop };
  void Run();
  void Set(Step step);

  std::mutex mutex_;
  std::condition_variable changed_;
  Step step_ = Step::Reading;
  std::thread worker_;
};
