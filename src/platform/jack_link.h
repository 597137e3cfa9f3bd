#pragma once
#include <QObject>
#include <memory>
#include <string>
#include <vector>

#include "jack_client_core.h"

class QSocketNotifier;
class QTimer;

// The window's side of the program's JACK client, shared by the two port components. It tells
// them on their thread when the server has stopped and when one runs again: after a stop it tries
// every two seconds, on the client's worker thread, to open the client anew.
class JackLink : public QObject {
  Q_OBJECT
 public:
  // Takes the client that StartJackClientEarly began, or starts one.
  JackLink();
  ~JackLink() override;

  midi::JackClient& Client() { return *session_->client; }
  midi::InputQueue& Input() { return session_->input; }

 signals:
  void Stopped();
  void Returned();
  void InputWaiting();  // Input holds messages

 private:
  void Woken();
  void TryReturn();

 public:
  // The input queue and the client that writes into it, made together so that they go together.
  struct Session {
    midi::InputQueue input;
    std::unique_ptr<midi::JackClient> client;
  };

 private:
  std::unique_ptr<Session> session_;
  QSocketNotifier* wake_ = nullptr;
  QSocketNotifier* inputWake_ = nullptr;
  QTimer* retry_ = nullptr;
  bool stopNoted_ = false;
  bool returning_ = false;  // a start after a stop is on its way
};

// Opens the program's JACK client on a worker thread before the window exists.
void StartJackClientEarly();
