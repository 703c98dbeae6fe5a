#pragma once
// The one way back to the GUI thread: a receiver on the GUI thread owns a
// channel, and any thread posts work to it through the channel or through a
// poster made by it. The event loop runs the work on the GUI thread, in the
// order it was posted. Once the channel is destroyed, work still on its way
// is dropped, never run, and later posts are dropped where they are made:
// the work may use its receiver without asking whether it is still there.
//
// Dropped work is destroyed on the thread that posted it, when the channel
// had gone already, or otherwise on the GUI thread.
#include <functional>
#include <memory>

namespace platform {

class EventLoop;

class LoopChannel {
 public:
  using Work = std::function<void()>;
  // A channel's post as a plain callable, for code that may not know the
  // event loop; it may outlive the channel (its posts are then dropped).
  using Poster = std::function<void(Work)>;
  // A task waits while an error box is up; an answer to another program
  // runs also then (see EventLoop::PostAnswer).
  enum class Kind { kTask, kAnswer };

  // GUI thread. `loop` outlives the channel.
  explicit LoopChannel(EventLoop& loop);
  // GUI thread. No work of this channel runs after it.
  ~LoopChannel();
  LoopChannel(const LoopChannel&) = delete;
  LoopChannel& operator=(const LoopChannel&) = delete;

  // Any thread.
  void Post(Work work, Kind kind = Kind::kTask) const { Send(link_, std::move(work), kind); }
  Poster MakePoster(Kind kind = Kind::kTask) const;

 private:
  struct Link;
  static void Send(const std::shared_ptr<Link>& link, Work work, Kind kind);

  std::shared_ptr<Link> link_;
};

}  // namespace platform
