#pragma once
// A media system for tests: each file name has a script (its length, or the
// error its open raises), its devices play in the display's clock, so the
// event loop's timer and the media agree, and every command is logged.
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/display/display.h"
#include "platform/media/media_device.h"

namespace testing_support {

struct MediaScript {
  int length = 0;                        // what Length() reports
  std::optional<int> plays_for{};        // how long playback runs, if not `length`
  bool ends_on_play = false;             // playback reaches its end at once
  std::optional<std::string> failure{};  // Open raises MediaError with this text
  bool waits = false;                    // an open in the background waits until FinishOpens()
};

class ScriptedMediaSystem : public platform::MediaSystem {
 public:
  // `clock` gives the time the media plays in (its NowMs).
  explicit ScriptedMediaSystem(platform::Display& clock);
  ~ScriptedMediaSystem() override;

  void Add(const std::string& name, int length_ms);
  void AddFailing(const std::string& name, const std::string& text);
  // Adds or replaces the script of `name`.
  void Set(const std::string& name, const MediaScript& script);

  std::unique_ptr<platform::MediaDevice> Open(std::string_view file_name) override;
  void OpenInBackground(const std::string& file_name, OpenDone done) override;
  // Ends the opens in the background that wait, in the order they began,
  // as their scripts say; each outcome reaches the player through its event
  // loop, as from a thread of the media system's.
  void FinishOpens();
  int WaitingOpens() const;

  // Commands in order: "open x.wav" (also when it fails), "play", "stop",
  // "seek 1500", "volume 40%", "close". Queries are not logged.
  const std::vector<std::string>& Log() const;
  void ClearLog();
  // Devices open at the moment (0 or 1 for the player).
  int OpenDevices() const;
  // Runs `action` once, at the next position query, before it is answered:
  // a way to make something happen in the middle of a handler.
  void OnNextPosition(std::function<void()> action);

  struct State;

 private:
  // The device of `name`'s script, or its error.
  std::unique_ptr<platform::MediaDevice> Opened(const std::string& name);

  std::shared_ptr<State> state_;  // shared with the devices, which may outlive this
};

}  // namespace testing_support
