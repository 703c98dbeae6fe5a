#include "platform/ui/loop_channel.h"

#include <mutex>

#include "platform/ui/event_loop.h"

namespace platform {

// Shared by the channel, its posters and the work on its way.
struct LoopChannel::Link {
  std::mutex mutex;
  EventLoop* loop = nullptr;  // null once the channel is gone

  bool Open() {
    std::lock_guard lock(mutex);
    return loop != nullptr;
  }
};

LoopChannel::LoopChannel(EventLoop& loop) : link_(std::make_shared<Link>()) { link_->loop = &loop; }

LoopChannel::~LoopChannel() {
  std::lock_guard lock(link_->mutex);
  link_->loop = nullptr;
}

LoopChannel::Poster LoopChannel::MakePoster(Kind kind) const {
  return [link = link_, kind](Work work) { Send(link, std::move(work), kind); };
}

// The lock is held while posting, so the channel, and with it the loop,
// cannot go meanwhile. Work refused here is destroyed after the lock.
void LoopChannel::Send(const std::shared_ptr<Link>& link, Work work, Kind kind) {
  std::lock_guard lock(link->mutex);
  if (!link->loop) return;
  auto checked = [link, work = std::move(work)] {
    if (link->Open()) work();
  };
  if (kind == Kind::kAnswer) {
    link->loop->PostAnswer(std::move(checked));
  } else {
    link->loop->Post(std::move(checked));
  }
}

}  // namespace platform
