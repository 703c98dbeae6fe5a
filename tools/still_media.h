#pragma once
// A media system that plays nothing: every file opens, and reports the
// length and position it is given, so the player's own tick puts the
// thumb and the time displays where a picture of the skin wants them.
#include <memory>
#include <string_view>

#include "platform/media/media_device.h"

namespace skin_tool {

class StillMediaSystem : public platform::MediaSystem {
 public:
  StillMediaSystem();
  // For the open media and those opened later. Seek moves the position too.
  void SetLength(int ms);
  void SetPosition(int ms);

  std::unique_ptr<platform::MediaDevice> Open(std::string_view file_name) override;

  struct State {
    int length = 0;
    int position = 0;
    bool playing = false;
  };

 private:
  std::shared_ptr<State> state_;  // shared with the devices
};

}  // namespace skin_tool
