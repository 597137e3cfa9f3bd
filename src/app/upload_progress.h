#pragma once
#include <QProgressBar>

namespace transfer {
class Job;
}

// The upload's progress on the transfer page, "n of 16 blocks". It is shown from the bank change
// request to the last block, so that the wait before the first block already says that something
// is happening.
class UploadProgressBar : public QProgressBar {
  Q_OBJECT

 public:
  explicit UploadProgressBar(QWidget* page);
  void Follow(const transfer::Job& job);
};
