#include "playback/background_open.h"

#include <thread>
#include <utility>

namespace playback {

BackgroundOpen::BackgroundOpen(platform::EventLoop& application, platform::MediaSystem& system)
    : application_(application), system_(system) {}

BackgroundOpen::~BackgroundOpen() = default;

void BackgroundOpen::GiveUp() {
  channel_.reset();
  done_ = nullptr;
}

std::optional<platform::OpenResult> BackgroundOpen::Start(const std::string& file_name, Done done) {
  GiveUp();
  channel_ = std::make_unique<platform::LoopChannel>(application_);
  // An outcome given on this thread before the media system returns came at
  // once. Read and written on this thread only.
  struct AtOnce {
    bool starting = true;
    std::optional<platform::OpenResult> result;
  };
  auto at_once = std::make_shared<AtOnce>();
  done_ = std::move(done);
  try {
    system_.OpenInBackground(file_name, [this, at_once, starter = std::this_thread::get_id(),
                                         post = channel_->MakePoster()](platform::OpenResult result) {
      if (std::this_thread::get_id() == starter && at_once->starting) {
        at_once->result = std::move(result);
        return;
      }
      // Shared, as a task is copyable; `this` is there whenever it runs.
      post(
          [this, outcome = std::make_shared<platform::OpenResult>(std::move(result))] { Finish(std::move(*outcome)); });
    });
  } catch (...) {
    GiveUp();
    throw;
  }
  at_once->starting = false;
  if (!at_once->result) return std::nullopt;
  GiveUp();
  return std::move(at_once->result);
}

void BackgroundOpen::Finish(platform::OpenResult result) {
  if (!done_) return;
  // `done` may start the next open, which sets a `done` of its own.
  Done done = std::exchange(done_, nullptr);
  done(std::move(result));
}

}  // namespace playback
