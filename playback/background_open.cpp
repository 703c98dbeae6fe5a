#include "playback/background_open.h"

#include <cstdint>
#include <mutex>
#include <thread>
#include <utility>

namespace playback {

// Shared with the opens under way, which may outlive the owner.
struct BackgroundOpen::Mailbox {
  std::mutex mutex;
  BackgroundOpen* owner = nullptr;  // null once it is gone
  platform::EventLoop* application = nullptr;
  std::uint64_t ticket = 0;                    // the open that counts
  std::optional<platform::OpenResult> result;  // its outcome, not collected yet
  // The thread inside Start(): an outcome given on it came at once.
  std::thread::id starting_on;
};

// An outcome that no longer counts is dropped here, after the
// lock: closing a media may take a moment.
void BackgroundOpen::Deliver(const std::shared_ptr<Mailbox>& mailbox, std::uint64_t ticket,
                             platform::OpenResult result) {
  platform::OpenResult dropped;
  std::lock_guard lock(mailbox->mutex);
  if (!mailbox->owner || ticket != mailbox->ticket) {
    dropped = std::move(result);
    return;
  }
  mailbox->result = std::move(result);
  if (std::this_thread::get_id() == mailbox->starting_on) return;
  mailbox->application->Post([mailbox] {
    std::unique_lock held(mailbox->mutex);
    BackgroundOpen* owner = mailbox->owner;
    if (!owner || !mailbox->result) return;
    held.unlock();
    // The owner lives on this thread, so it is still there.
    owner->Collect();
  });
}

BackgroundOpen::BackgroundOpen(platform::EventLoop& application, platform::MediaSystem& system)
    : system_(system), mailbox_(std::make_shared<Mailbox>()) {
  mailbox_->owner = this;
  mailbox_->application = &application;
}

BackgroundOpen::~BackgroundOpen() {
  std::optional<platform::OpenResult> dropped;
  std::lock_guard lock(mailbox_->mutex);
  mailbox_->owner = nullptr;
  mailbox_->application = nullptr;
  dropped = std::exchange(mailbox_->result, std::nullopt);
}

void BackgroundOpen::GiveUp() {
  std::optional<platform::OpenResult> dropped;
  {
    std::lock_guard lock(mailbox_->mutex);
    ++mailbox_->ticket;
    dropped = std::exchange(mailbox_->result, std::nullopt);
  }
  done_ = nullptr;
}

std::optional<platform::OpenResult> BackgroundOpen::Start(const std::string& file_name, Done done) {
  GiveUp();
  std::uint64_t ticket = 0;
  {
    std::lock_guard lock(mailbox_->mutex);
    ticket = mailbox_->ticket;
    mailbox_->starting_on = std::this_thread::get_id();
  }
  done_ = std::move(done);
  try {
    system_.OpenInBackground(file_name, [mailbox = mailbox_, ticket](platform::OpenResult result) {
      Deliver(mailbox, ticket, std::move(result));
    });
  } catch (...) {
    std::lock_guard lock(mailbox_->mutex);
    mailbox_->starting_on = {};
    done_ = nullptr;
    throw;
  }
  std::lock_guard lock(mailbox_->mutex);
  mailbox_->starting_on = {};
  if (!mailbox_->result) return std::nullopt;
  done_ = nullptr;
  return std::exchange(mailbox_->result, std::nullopt);
}

void BackgroundOpen::Collect() {
  std::optional<platform::OpenResult> result;
  {
    std::lock_guard lock(mailbox_->mutex);
    result = std::exchange(mailbox_->result, std::nullopt);
  }
  if (!result || !done_) return;
  // `done` may start the next open, which sets a `done` of its own.
  Done done = std::exchange(done_, nullptr);
  done(std::move(*result));
}

}  // namespace playback
