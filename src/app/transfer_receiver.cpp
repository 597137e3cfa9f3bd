#include <QLabel>

#include "module_state.h"
#include "transfer/receiver.h"
#include "transfer_job.h"
#include "whole_box.h"

namespace {

// Carries what the receiver finds to the window: the log, the counters, the box's replies to the
// transfer job, the take-over.
class WindowEvents : public transfer::ReceiverEvents {
 public:
  explicit WindowEvents(TForm1& form) : form_(form) {}
  ~WindowEvents() override {
    Flush();
    // What came in may end a wait of the job: for a dump, or for the replies to an upload.
    if (form_.Transfer->job.Pending()) form_.Transfer->Run(form_);
  }

  void Log(const std::string& line) override { lines_.push_back(line); }
  void Reply(const transfer::BoxReply& reply) override {
    form_.Transfer->job.Noted(reply);
    if (form_.WholeBox) form_.WholeBox->Noted(reply);
  }
  void CollectionChanged() override {
    countersDirty_ = true;
    form_.Transfer->job.DumpBlockArrived(form_.Transfer->clock->Now());
    if (form_.WholeBox) form_.WholeBox->BlockArrived();
  }
  void DumpComplete() override {
    Flush();
    // A backup's dumps go to their files; the editor keeps the bank it shows.
    if (form_.WholeBox && form_.WholeBox->TakesDumps()) {
      form_.WholeBox->DumpComplete();
      return;
    }
    transfer::Job& job = form_.Transfer->job;
    job.DumpArrived();
    if (!job.TakeDump(form_.Transfer->clock->Now())) {
      form_.WriteMsg("Dump of a cancelled request not taken over");
      return;
    }
    if (form_.DumpToRecord(ReceiverBuffer, BankImage) == 0) form_.RebuildVirtualBox();
  }

  // Lines go out in batches, in order, before anything else the window writes.
  void Flush() {
    form_.WriteMsgs(lines_);
    lines_.clear();
    if (countersDirty_) {
      form_.BytesReceived->setText(QString::number(ReceiverBuffer.byteCount));
      form_.BlocksReceived->setText(QString::number(ReceiverBuffer.blockCount));
      countersDirty_ = false;
    }
  }

 private:
  TForm1& form_;
  std::vector<std::string> lines_;
  bool countersDirty_ = false;
};

}  // namespace

void TForm1::MidiIn1SysEx(const QByteArray& bytes) {
  if (bytes.isEmpty()) return;
  {
    WindowEvents events(*this);
    transfer::ReceiveSysex(reinterpret_cast<const uint8_t*>(bytes.constData()), static_cast<size_t>(bytes.size()),
                           MessageBuffer, ReceiverBuffer, events);
  }
  if (WholeBox) WholeBox->AfterInput();
}

void TForm1::BytesReceivedClick() { ResetReceiverBuffer(); }
void TForm1::BlocksReceivedClick() { ResetReceiverBuffer(); }
void TForm1::Label24Click() { ResetReceiverBuffer(); }
void TForm1::Label17Click() { ResetReceiverBuffer(); }
