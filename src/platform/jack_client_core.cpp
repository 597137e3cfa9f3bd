#include "jack_client_core.h"

#include <jack/jack.h>
#include <jack/midiport.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>

#include "jack_probe_core.h"
#include "memory_lock_put_off_core.h"

namespace midi {

namespace {

const char* const kPortNames[2] = {"MIDI In", "MIDI Out"};

constexpr int kOpenAttempts = 4;
constexpr std::chrono::milliseconds kOpenPause{150};  // then 300 and 450 ms

void NoJackMessage(const char*) {}

// A client that cannot open must not print anything: libjack reports to stderr on its own.
void SilenceJack() {
  jack_set_error_function(&NoJackMessage);
  jack_set_info_function(&NoJackMessage);
}

}  // namespace

std::mutex& JackLifeLock() {
  static std::mutex lock;
  return lock;
}

bool LockPutOffGraph() {
  std::unique_lock<std::mutex> lock(JackLifeLock(), std::try_to_lock);
  if (!lock.owns_lock()) return true;  // a client opens or closes: next time
  return memlock::LockNextPutOff();
}

JackClient::JackClient(std::string name, InputQueue& input, Sides sides)
    : name_(std::move(name)), input_(input), has_{sides != Sides::OutputOnly, sides != Sides::InputOnly},
      wakeFd_(eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC)) {
  JackLifeLock();  // made first, so that it outlives a client that closes at the program's exit
}

JackClient::~JackClient() {
  if (worker_.joinable()) worker_.join();
  Close();
  if (wakeFd_ >= 0) close(wakeFd_);
}

void JackClient::Start() {
  if (!StartDone()) return;  // on its way
  if (worker_.joinable()) worker_.join();
  {
    std::lock_guard<std::mutex> lock(listedMutex_);
    listed_ = false;
  }
  startDone_.store(false, std::memory_order_release);
  // Only the first start's list is kept for the window's first look: a later one may be old by
  // the time it is asked for.
  const bool first = !startedOnce_;
  startedOnce_ = true;
  worker_ = std::thread([this, first] {
    Close();
    Open();
    // A running server may turn a client away for a moment (while it starts up, or takes a client
    // that died off its graph): the start tries again before the window lists no JACK ports.
    for (int attempt = 1; !client_ && attempt < kOpenAttempts && JackServerRunning(); ++attempt) {
      std::this_thread::sleep_for(kOpenPause * attempt);
      Open();
    }
    std::vector<std::string> lists[2];
    // The list needs neither our ports nor the activation: the window fills its port lists while
    // the client makes them and activates.
    if (client_)
      for (Side side : {kInput, kOutput}) lists[side] = ReadPorts(side);
    {
      std::lock_guard<std::mutex> lock(listedMutex_);
      for (Side side : {kInput, kOutput}) listedPorts_[side] = std::move(lists[side]);
      fresh_[kInput] = fresh_[kOutput] = first;
      listed_ = true;
    }
    listedChanged_.notify_all();
    if (client_ && MakePorts()) {
      std::lock_guard<std::mutex> lock(JackLifeLock());
      active_ = jack_activate(client_) == 0;
    }
    startDone_.store(true, std::memory_order_release);
    Wake();
  });
}

void JackClient::WaitListed() {
  std::unique_lock<std::mutex> lock(listedMutex_);
  listedChanged_.wait(lock, [this] { return listed_; });
}

void JackClient::WaitReady() {
  if (worker_.joinable()) worker_.join();
}

void JackClient::Open() {
  SilenceJack();
  std::lock_guard<std::mutex> lock(JackLifeLock());
  const memlock::OpeningThread opening;
  client_ = jack_client_open(name_.c_str(), JackNoStartServer, nullptr);
  if (client_) {
    sampleRate_.store(jack_get_sample_rate(client_), std::memory_order_relaxed);
    frames_.store(jack_get_buffer_size(client_), std::memory_order_relaxed);
  }
}

// Each port takes the server a cycle, so they come after the list. A client without them is not
// activated: it does not run, and the next start replaces it.
bool JackClient::MakePorts() {
  for (Side side : {kInput, kOutput}) {
    if (!has_[side]) continue;
    ports_[side] = jack_port_register(client_, kPortNames[side], JACK_DEFAULT_MIDI_TYPE,
                                      side == kInput ? JackPortIsInput : JackPortIsOutput, 0);
    if (!ports_[side]) return false;
  }
  if (jack_set_process_callback(client_, &JackClient::Process, this) != 0) return false;
  jack_on_shutdown(client_, &JackClient::ServerGone, this);
  return true;
}

void JackClient::Close() {
  if (!client_) return;
  {
    // After a shutdown the client is dead, and closing it frees what libjack still holds.
    std::lock_guard<std::mutex> lock(JackLifeLock());
    // The graph may go with the client: what of it was put off is not locked later.
    memlock::ForgetPutOff();
    jack_client_close(client_);
  }
  client_ = nullptr;
  ports_[kInput] = ports_[kOutput] = nullptr;
  active_ = false;
  output_.Clear();
  stopped_.store(false, std::memory_order_release);
}

bool JackClient::Reached() {
  WaitListed();
  std::lock_guard<std::mutex> lock(listedMutex_);
  return client_ && !Stopped();
}

bool JackClient::Running() const { return StartDone() && client_ && active_ && !Stopped(); }

void JackClient::Wake() {
  const uint64_t one = 1;
  if (write(wakeFd_, &one, sizeof one) < 0) {
    // A wake-up is pending already.
  }
}

void JackClient::TakeWake() {
  uint64_t count;
  if (read(wakeFd_, &count, sizeof count) < 0) {
    // Nothing to take: the flags tell all the same.
  }
}

std::vector<std::string> JackClient::ReadPorts(Side side) const {
  std::vector<std::string> names;
  // Our input reads from other clients' outputs, our output writes to their inputs.
  const char** found = jack_get_ports(client_, nullptr, JACK_DEFAULT_MIDI_TYPE,
                                      side == kInput ? JackPortIsOutput : JackPortIsInput);
  if (!found) return names;
  for (const char** p = found; *p; ++p) names.emplace_back(*p);
  jack_free(found);
  return names;
}

std::vector<std::string> JackClient::Ports(Side side) {
  WaitListed();
  {
    std::lock_guard<std::mutex> lock(listedMutex_);
    if (fresh_[side]) {
      fresh_[side] = false;
      return listedPorts_[side];
    }
  }
  WaitReady();
  // No server at the last start, or it has stopped since: try again now.
  if (!Running()) {
    Start();
    WaitReady();
  }
  return Running() ? ReadPorts(side) : std::vector<std::string>();
}

bool JackClient::HasPort(const std::string& name) const {
  return Running() && jack_port_by_name(client_, name.c_str()) != nullptr;
}

std::string JackClient::OwnPortName(Side side) const {
  if (!client_ || !ports_[side]) return {};
  return jack_port_name(ports_[side]);
}

int JackClient::Connect(Side side, const std::string& other, bool& made) {
  made = false;
  WaitReady();
  if (!Running() || !ports_[side]) return 3;
  if (!jack_port_by_name(client_, other.c_str())) return 2;
  if (jack_port_connected_to(ports_[side], other.c_str())) return 0;  // patched outside: not ours
  const char* mine = jack_port_name(ports_[side]);
  const int rc = side == kInput ? jack_connect(client_, other.c_str(), mine) : jack_connect(client_, mine, other.c_str());
  if (rc == EEXIST) return 0;
  if (rc != 0) return 3;
  made = true;
  return 0;
}

void JackClient::Disconnect(Side side, const std::string& other) {
  if (!Running() || !ports_[side]) return;
  const char* mine = jack_port_name(ports_[side]);
  if (side == kInput)
    jack_disconnect(client_, other.c_str(), mine);
  else
    jack_disconnect(client_, mine, other.c_str());
}

bool JackClient::Send(const uint8_t* bytes, size_t length) {
  return Running() && ports_[kOutput] && output_.Push(bytes, length);
}

std::chrono::microseconds JackClient::Period() const {
  const uint64_t rate = sampleRate_.load(std::memory_order_relaxed);
  const uint64_t frames = frames_.load(std::memory_order_relaxed);
  if (rate == 0) return std::chrono::microseconds(0);
  return std::chrono::microseconds((frames * 1000000 + rate - 1) / rate);
}

// On JACK's real-time thread: no lock, no allocation, no wait.
int JackClient::Process(uint32_t frames, void* self) {
  auto* c = static_cast<JackClient*>(self);
  c->frames_.store(frames, std::memory_order_relaxed);
  if (c->ports_[kInput]) {
    void* in = jack_port_get_buffer(c->ports_[kInput], frames);
    const uint32_t events = jack_midi_get_event_count(in);
    // The window wakes once for the cycle's messages, not for the first few of them.
    c->input_.BeginCycle();
    for (uint32_t i = 0; i < events; ++i) {
      jack_midi_event_t event;
      if (jack_midi_event_get(&event, in, i) == 0) c->assembler_.Feed(event.buffer, event.size, c->input_);
    }
    c->input_.EndCycle();
  }
  if (!c->ports_[kOutput]) return 0;
  void* out = jack_port_get_buffer(c->ports_[kOutput], frames);
  jack_midi_clear_buffer(out);
  bool written = false;
  for (size_t n; (n = c->output_.FrontLength()) > 0;) {
    // Each message goes out as one event; one that does not fit waits for the next cycle.
    jack_midi_data_t* at = jack_midi_event_reserve(out, 0, n);
    if (!at) {
      if (written) break;
      // Not even into an empty buffer: it can never go out.
      c->output_.Drop();
      c->unsent_.fetch_add(1, std::memory_order_relaxed);
      continue;
    }
    c->output_.CopyFront(at);
    c->output_.Drop();
    written = true;
  }
  return 0;
}

// On JACK's thread, which may call nothing of JACK's here.
void JackClient::ServerGone(void* self) {
  auto* c = static_cast<JackClient*>(self);
  c->stopped_.store(true, std::memory_order_release);
  c->Wake();
}

}  // namespace midi
