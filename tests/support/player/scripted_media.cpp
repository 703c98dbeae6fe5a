/*
 * Plays media by arithmetic on the display's clock instead of by sound. Opening a name looks up
 * its script and gives either a device or a MediaError; background opens whose script waits are
 * held until FinishOpens. The system and its devices share one State, where commands are logged
 * and open devices counted. A device has no timer of its own: its position is worked out from the
 * clock when it is asked for or a command needs it.
 */
#include "support/player/scripted_media.h"

#include <algorithm>
#include <utility>

#include "platform/errors.h"

namespace testing_support {

struct ScriptedMediaSystem::State {
  explicit State(platform::Display& display) : clock(&display) {}
  platform::Display* clock;  // cleared when the system goes away
  std::map<std::string, MediaScript> scripts;
  std::vector<std::string> log;
  int open_devices = 0;
  std::function<void()> on_next_position;
  std::vector<std::pair<std::string, platform::MediaSystem::OpenDone>> waiting;
};

namespace {

class ScriptedDevice : public platform::MediaDevice {
 public:
  // The script is copied, so a later Set affects only later opens. With length 2000 and plays_for
  // 500, playback ends at 500 while Length() still reports 2000.
  ScriptedDevice(std::shared_ptr<ScriptedMediaSystem::State> state, const MediaScript& script)
      : state_(std::move(state)), script_(script), end_(script.plays_for.value_or(script.length)) {
    ++state_->open_devices;
  }
  ~ScriptedDevice() override {
    state_->log.push_back("close");
    --state_->open_devices;
  }

  void Play() override {
    state_->log.push_back("play");
    // Brings the position up to date first, so that Play on a device already playing goes on from
    // where it is instead of jumping back to its last start.
    Settle();
    playing_ = true;
    started_at_ = Now();
    started_from_ = position_;
    if (script_.ends_on_play) {
      position_ = end_;
      playing_ = false;
    }
  }
  void Stop() override {
    state_->log.push_back("stop");
    Settle();
    playing_ = false;
  }
  // Like the media control interface, a seek halts playback.
  void Seek(int ms) override {
    state_->log.push_back("seek " + std::to_string(ms));
    playing_ = false;
    // The limit is where playback ends, not the reported length. The old position is overwritten,
    // so there is no need to settle it first.
    position_ = std::clamp(ms, 0, end_);
  }
  int Position() override {
    // The action is taken out before it runs, so a position query made inside it cannot run it
    // again, and it may install a new one. It runs before Settle, so the answer includes what it
    // changed.
    if (auto action = std::exchange(state_->on_next_position, nullptr)) action();
    Settle();
    return position_;
  }
  int Length() override { return script_.length; }
  void SetVolume(double level) override {
    // Adding 0.5 rounds to the nearest percent; plain truncation would log 0.29 as 28%, since the
    // product falls just below 29.
    state_->log.push_back("volume " + std::to_string(static_cast<int>(level * 100 + 0.5)) + "%");
  }
  bool IsPlaying() override {
    Settle();
    return playing_;
  }

 private:
  // Once the system is gone there is no clock to read, and the elapsed time counts as zero.
  std::int64_t Now() const { return state_->clock ? state_->clock->NowMs() : started_at_; }
  // Brings the position up to the clock; at the end playback stops by itself.
  void Settle() {
    if (!playing_) return;
    // Measured from the last Play, so repeated queries add no drift: started from 400 at clock
    // 1000, the position at clock 1300 is 700.
    const std::int64_t reached = started_from_ + (Now() - started_at_);
    if (reached >= end_) {
      position_ = end_;
      playing_ = false;
    } else {
      position_ = static_cast<int>(reached);
    }
  }

  std::shared_ptr<ScriptedMediaSystem::State> state_;
  MediaScript script_;
  int end_;
  int position_ = 0;
  bool playing_ = false;
  std::int64_t started_at_ = 0;
  int started_from_ = 0;
};

}  // namespace

ScriptedMediaSystem::ScriptedMediaSystem(platform::Display& clock) : state_(std::make_shared<State>(clock)) {}

// Devices keep the State alive and may be closed after this, so they must find a null clock, not a
// dangling one.
ScriptedMediaSystem::~ScriptedMediaSystem() { state_->clock = nullptr; }

void ScriptedMediaSystem::Add(const std::string& name, int length_ms) { Set(name, MediaScript{.length = length_ms}); }

void ScriptedMediaSystem::AddFailing(const std::string& name, const std::string& text) {
  Set(name, MediaScript{.failure = text});
}

void ScriptedMediaSystem::Set(const std::string& name, const MediaScript& script) { state_->scripts[name] = script; }

std::unique_ptr<platform::MediaDevice> ScriptedMediaSystem::Open(std::string_view file_name) {
  const std::string name(file_name);
  state_->log.push_back("open " + name);
  return Opened(name);
}

void ScriptedMediaSystem::OpenInBackground(const std::string& file_name, OpenDone done) {
  auto it = state_->scripts.find(file_name);
  // Names without a script, or whose script doesn't wait, take the base class's path; only waiting
  // opens are logged and queued here.
  if (it == state_->scripts.end() || !it->second.waits) {
    MediaSystem::OpenInBackground(file_name, std::move(done));
    return;
  }
  state_->log.push_back("open " + file_name);
  state_->waiting.emplace_back(file_name, std::move(done));
}

void ScriptedMediaSystem::FinishOpens() {
  // The list is emptied before any callback runs, so an open begun inside `done` waits for the
  // next call and doesn't disturb this loop.
  for (auto& [name, done] : std::exchange(state_->waiting, {})) {
    platform::OpenResult result;
    try {
      // The script is read now, so a Set made while the open was waiting decides its outcome.
      result.device = Opened(name);
    } catch (...) {
      result.error = std::current_exception();
    }
    done(std::move(result));
  }
}

int ScriptedMediaSystem::WaitingOpens() const { return static_cast<int>(state_->waiting.size()); }

std::unique_ptr<platform::MediaDevice> ScriptedMediaSystem::Opened(const std::string& name) {
  auto it = state_->scripts.find(name);
  // The media system's text for a file it cannot find.
  if (it == state_->scripts.end()) throw platform::MediaError("The specified file was not found.");
  if (it->second.failure) throw platform::MediaError(*it->second.failure);
  return std::make_unique<ScriptedDevice>(state_, it->second);
}

const std::vector<std::string>& ScriptedMediaSystem::Log() const { return state_->log; }

void ScriptedMediaSystem::ClearLog() { state_->log.clear(); }

int ScriptedMediaSystem::OpenDevices() const { return state_->open_devices; }

void ScriptedMediaSystem::OnNextPosition(std::function<void()> action) { state_->on_next_position = std::move(action); }

}  // namespace testing_support
