/*
 * Mirrors a job's block counts in a progress bar that is shown only while an upload runs.
 */
#include "upload_progress.h"

#include <algorithm>

#include "transfer/job.h"

UploadProgressBar::UploadProgressBar(QWidget* page) : QProgressBar(page) {
  setObjectName("UploadProgress");
  setProperty("Tag", 0);
  setFormat("%v of %m blocks");
  setAlignment(Qt::AlignCenter);
  setRange(0, 1);
  setValue(0);
  hide();
}

void UploadProgressBar::Follow(const transfer::Job& job) {
  // A range of 0 to 0 would make Qt show a busy indicator.
  setRange(0, std::max(job.BlocksTotal(), 1));
  setValue(job.BlocksSent());
  setVisible(job.Uploading());
}
