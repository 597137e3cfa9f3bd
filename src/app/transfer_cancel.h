#pragma once
#include <QPushButton>

class TForm1;
namespace transfer {
class Job;
}

// "Cancel" on the transfer page: shown while an upload or a dump request runs. It stops the job
// after the block that has left, logs one line, and leaves the bank as it is.
class TransferCancelButton : public QPushButton {
  Q_OBJECT

 public:
  TransferCancelButton(TForm1& form, QWidget* page);
  void Follow(const transfer::Job& job);
};
