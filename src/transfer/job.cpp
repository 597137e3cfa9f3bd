#include "job.h"

#include "bank/sysex_protocol.h"
#include "requests.h"

namespace transfer {

struct Job::Step {
  enum class Kind { BankChange, Wait, Blocks, DumpRequest };
  Kind kind;
  int deviceType = 0;
  int bankByte = 0;
  std::chrono::milliseconds length{0};  // of a wait; between two blocks once they have begun
  bool begun = false;
  TimePoint due{};
  std::unique_ptr<Upload> upload;
  bank::SysexBuffer* sendBuffer = nullptr;
};

Job::Job() = default;
Job::~Job() = default;

void Job::StartUpload(bank::SysexBuffer& sendBuffer, int bankByte) {
  replies_ = {};
  ChangeBank(sendBuffer.data[sysex::kDeviceTypeIndex], bankByte);
  SendBlocks(sendBuffer);
}

void Job::StartDumpRequest(int bankByte) {
  replies_ = {};
  ChangeBank(bank::kDeviceTypeKnobrig64E, bankByte);
  RequestDump();
}

void Job::ChangeBank(int deviceType, int bankByte) {
  auto s = std::make_unique<Step>();
  s->kind = Step::Kind::BankChange;
  s->deviceType = deviceType;
  s->bankByte = bankByte;
  steps_.push_back(std::move(s));
  Wait(std::chrono::milliseconds(kBankChangeWaitMs));
}

void Job::Wait(std::chrono::milliseconds length) {
  auto s = std::make_unique<Step>();
  s->kind = Step::Kind::Wait;
  s->length = length;
  steps_.push_back(std::move(s));
}

void Job::SendBlocks(bank::SysexBuffer& sendBuffer) {
  auto s = std::make_unique<Step>();
  s->kind = Step::Kind::Blocks;
  s->upload = std::make_unique<Upload>();
  s->upload->Start(sendBuffer);
  s->sendBuffer = &sendBuffer;
  steps_.push_back(std::move(s));
}

void Job::RequestDump() {
  auto s = std::make_unique<Step>();
  s->kind = Step::Kind::DumpRequest;
  steps_.push_back(std::move(s));
}

JobOutput Job::Poll(TimePoint now, const JobControls& controls) {
  JobOutput out;
  while (!steps_.empty()) {
    Step& s = *steps_.front();
    switch (s.kind) {
      case Step::Kind::BankChange: {
        const int id = controls.deviceId & 7;
        const auto request = BankChangeRequest(s.deviceType, id, s.bankByte);
        out.messages.push_back({{request.begin(), request.end()}, BankChangeLogText(s.deviceType, id, s.bankByte)});
        break;
      }
      case Step::Kind::DumpRequest: {
        const int id = controls.deviceId & 7;
        const auto request = DumpRequest(id);
        out.messages.push_back({{request.begin(), request.end()}, DumpRequestLogText(id)});
        break;
      }
      case Step::Kind::Wait:
        if (!s.begun) {
          s.begun = true;
          s.due = now + s.length;
          out.stepped = true;
        }
        if (now < s.due) {
          out.next = s.due;
          return out;
        }
        break;
      case Step::Kind::Blocks: {
        if (!s.begun) {
          s.begun = true;
          s.length = BlockInterval(controls.blockDelayMs);
          s.due = now + s.length;
          out.stepped = true;
        }
        if (now < s.due) {
          out.next = s.due;
          return out;
        }
        const UploadTick t = s.upload->Tick(controls.deviceId, *s.sendBuffer);
        out.stepped = true;
        if (t.message) out.messages.push_back({{t.message, t.message + t.length}, t.log});
        if (t.countersChanged) {
          out.countersChanged = true;
          out.bytesToSend = t.bytesToSend;
          out.blocksToSend = t.blocksToSend;
        }
        if (!t.finished) {
          // One block per poll: a late poll does not send the blocks it missed in a burst.
          s.due += s.length;
          if (s.due <= now) s.due = now + s.length;
          out.next = s.due;
          return out;
        }
        lastTotal_ = s.upload->BlocksTotal();
        lastSent_ = s.upload->BlocksSent();
        out.uploadFinished = true;
        break;
      }
    }
    steps_.pop_front();
    out.stepped = true;
  }
  return out;
}

void Job::Cancel() {
  if (const Step* s = FirstUpload()) {
    lastTotal_ = s->upload->BlocksTotal();
    lastSent_ = s->upload->BlocksSent();
  }
  steps_.clear();
}

const Job::Step* Job::FirstUpload() const {
  for (const auto& s : steps_)
    if (s->kind == Step::Kind::Blocks) return s.get();
  return nullptr;
}

bool Job::Uploading() const { return FirstUpload() != nullptr; }

Job::Phase Job::CurrentPhase() const {
  if (steps_.empty()) return Phase::Idle;
  return steps_.front()->kind == Step::Kind::Blocks ? Phase::Sending : Phase::Waiting;
}

int Job::BlocksTotal() const {
  const Step* s = FirstUpload();
  return s ? s->upload->BlocksTotal() : lastTotal_;
}

int Job::BlocksSent() const {
  const Step* s = FirstUpload();
  return s ? s->upload->BlocksSent() : lastSent_;
}

}  // namespace transfer
