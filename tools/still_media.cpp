/*
 * Opens every name as a device whose length and position are plain numbers that no clock moves.
 * The system and its devices share one State, so a value set on the system shows at once in a
 * device already open.
 */
#include "tools/still_media.h"

#include <algorithm>

namespace skin_tool {

namespace {

class StillDevice : public platform::MediaDevice {
 public:
  explicit StillDevice(std::shared_ptr<StillMediaSystem::State> state) : state_(std::move(state)) {}
  ~StillDevice() override { state_->playing = false; }
  void Play() override { state_->playing = true; }
  void Stop() override { state_->playing = false; }
  // Kept within the piece: at length 1000, Seek(1500) lands on 1000. SetPosition stores its value
  // unclamped.
  void Seek(int ms) override { state_->position = std::clamp(ms, 0, state_->length); }
  int Position() override { return state_->position; }
  int Length() override { return state_->length; }
  bool IsPlaying() override { return state_->playing; }

 private:
  std::shared_ptr<StillMediaSystem::State> state_;
};

}  // namespace

StillMediaSystem::StillMediaSystem() : state_(std::make_shared<State>()) {}

void StillMediaSystem::SetLength(int ms) { state_->length = ms; }
void StillMediaSystem::SetPosition(int ms) { state_->position = ms; }

std::unique_ptr<platform::MediaDevice> StillMediaSystem::Open(std::string_view) {
  // Length and position carry over to the new device.
  state_->playing = false;
  return std::make_unique<StillDevice>(state_);
}

}  // namespace skin_tool
