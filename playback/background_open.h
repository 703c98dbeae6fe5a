#pragma once
// An open of a media that does not hold up the GUI thread: the media system
// opens where an open may wait, and the outcome comes back to the GUI thread
// as a posted task. Only the latest open counts: a later one, or giving up,
// drops what an earlier one brings, on the thread that brings it.
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/media/media_device.h"
#include "platform/ui/event_loop.h"
#include "platform/ui/loop_channel.h"

namespace playback {

class BackgroundOpen {
 public:
  using Done = std::function<void(platform::OpenResult)>;

  BackgroundOpen(platform::EventLoop& application, platform::MediaSystem& system);
  // Gives up the open still waiting, without waiting for it.
  ~BackgroundOpen();
  BackgroundOpen(const BackgroundOpen&) = delete;
  BackgroundOpen& operator=(const BackgroundOpen&) = delete;

  // Starts opening `file_name`, giving up any open still waiting. When the
  // media system opened it at once, its outcome is returned and `done` is
  // not called; otherwise `done` is given it later on the GUI thread, from
  // the event loop, unless the open is given up first.
  std::optional<platform::OpenResult> Start(const std::string& file_name, Done done);
  // The open still waiting, if any, no longer counts.
  void GiveUp();
  bool Waiting() const { return done_ != nullptr; }

 private:
  void Finish(platform::OpenResult result);

  platform::EventLoop& application_;
  platform::MediaSystem& system_;
  // The way back for the open that counts; a new one for every open, so
  // that giving up drops what the earlier one brings.
  std::unique_ptr<platform::LoopChannel> channel_;
  Done done_;  // set while an open waits
};

}  // namespace playback
