// A loop channel brings work from any thread to its receiver on the GUI
// thread, in the order it was posted, and drops it once the receiver's
// channel has gone: before it ran, or when it is posted later still.
#include "platform/ui/loop_channel.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/display/memory/memory_display.h"
#include "platform/ui/event_loop.h"
#include "platform/ui/window.h"

namespace platform {
namespace {

class LoopChannelTest : public ::testing::Test {
 protected:
  MemoryDisplay display;
  EventLoop app{display};
  std::optional<LoopChannel> channel{std::in_place, app};
  std::vector<std::string> ran;
};

TEST_F(LoopChannelTest, WorkForAGoneReceiverIsDroppedWithWhatItHolds) {
  const LoopChannel::Poster poster = channel->MakePoster();
  auto held = std::make_shared<int>(0);
  const std::weak_ptr<int> watch = held;
  channel->Post([this] { ran.push_back("before"); });
  poster([this, held] { ran.push_back("on its way"); });
  held.reset();
  app.RunPending();
  poster([this] { ran.push_back("waiting"); });
  channel.reset();
  poster([this] { ran.push_back("after"); });
  app.RunPending();
  EXPECT_EQ(ran, (std::vector<std::string>{"before", "on its way"}));
  EXPECT_TRUE(watch.expired()) << "dropped work is kept";
}

// Work dropped as it is posted is destroyed on the posting thread, not kept
// for a loop that may never run again.
TEST_F(LoopChannelTest, APostAfterTheChannelIsDestroyedWhereItIsMade) {
  const LoopChannel::Poster poster = channel->MakePoster();
  channel.reset();
  auto held = std::make_shared<int>(0);
  const std::weak_ptr<int> watch = held;
  std::thread([&poster, held = std::move(held)]() mutable { poster([held = std::move(held)] {}); }).join();
  EXPECT_TRUE(watch.expired());
}

// Each thread's work arrives in the order that thread posted it, and none is
// lost when several post at once.
TEST_F(LoopChannelTest, PostsFromSeveralThreadsArriveInTheirOrder) {
  constexpr int kThreads = 4, kPosts = 500;
  std::vector<std::vector<int>> arrived(kThreads);
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&, t, poster = channel->MakePoster()] {
      for (int i = 0; i < kPosts; ++i) poster([&arrived, t, i] { arrived[t].push_back(i); });
    });
  }
  for (std::thread& thread : threads) thread.join();
  app.RunPending();
  for (int t = 0; t < kThreads; ++t) {
    ASSERT_EQ(arrived[t].size(), static_cast<std::size_t>(kPosts)) << "thread " << t;
    for (int i = 0; i < kPosts; ++i) ASSERT_EQ(arrived[t][i], i) << "thread " << t;
  }
}

// An answer to another program goes ahead under an error box; a task waits
// until the box has gone.
TEST_F(LoopChannelTest, AnswersRunUnderAnErrorBoxTasksAfterIt) {
  Window form(app, "form", 20, 20);
  form.Show();
  app.RunPending();
  display.on_box = [&](const std::string&) {
    channel->Post([this] { ran.push_back(app.ShowsBox() ? "task under the box" : "task"); });
    channel->MakePoster(LoopChannel::Kind::kAnswer)(
        [this] { ran.push_back(app.ShowsBox() ? "answer under the box" : "answer"); });
    display.Move(form.WindowId(), 5, 5);  // keeps the box up for one more event
  };
  app.Post([this] { app.ShowError("box"); });
  app.RunPending();
  EXPECT_EQ(ran, (std::vector<std::string>{"answer under the box", "task"}));
}

}  // namespace
}  // namespace platform
