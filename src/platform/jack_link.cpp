#include "jack_link.h"

#include <QSocketNotifier>
#include <QTimer>

#include "own_ports_core.h"

namespace {

std::unique_ptr<JackLink::Session> MakeSession() {
  auto s = std::make_unique<JackLink::Session>();
  s->client = std::make_unique<midi::JackClient>(ports::kEditorClient, s->input);
  s->client->Start();
  return s;
}

std::unique_ptr<JackLink::Session>& Early() {
  static std::unique_ptr<JackLink::Session> early;
  return early;
}

// How often a stopped server is looked for again.
constexpr int kRetryMs = 2000;

}  // namespace

void StartJackClientEarly() {
  if (!Early()) Early() = MakeSession();
}

JackLink::JackLink() : session_(Early() ? std::move(Early()) : MakeSession()) {
  wake_ = new QSocketNotifier(Client().WakeFd(), QSocketNotifier::Read, this);
  connect(wake_, &QSocketNotifier::activated, this, &JackLink::Woken);
  inputWake_ = new QSocketNotifier(Input().WakeFd(), QSocketNotifier::Read, this);
  connect(inputWake_, &QSocketNotifier::activated, this, &JackLink::InputWaiting);
  retry_ = new QTimer(this);
  retry_->setInterval(kRetryMs);
  connect(retry_, &QTimer::timeout, this, &JackLink::TryReturn);
}

JackLink::~JackLink() {
  // The client goes first: its threads write into the queue until then.
  delete wake_;
  delete inputWake_;
  session_->client.reset();
}

void JackLink::Woken() {
  midi::JackClient& c = Client();
  c.TakeWake();
  if (c.Stopped() && !stopNoted_) {
    stopNoted_ = true;
    emit Stopped();
    // The dead client is closed at once (libjack fails on one closed after a new server came up),
    // and a new one tried now and then.
    returning_ = true;
    c.Start();
    retry_->start();
    return;
  }
  if (!c.StartDone() || !c.Running()) return;
  // A client runs again, started by the retry or by a rescan.
  retry_->stop();
  stopNoted_ = false;
  if (returning_) {
    returning_ = false;
    emit Returned();
  }
}

void JackLink::TryReturn() {
  midi::JackClient& c = Client();
  if (!c.StartDone()) return;
  if (c.Running()) {
    retry_->stop();
    return;
  }
  returning_ = true;
  c.Start();
}
