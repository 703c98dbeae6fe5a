#pragma once
#include <functional>
#include <memory>
#include <string>

namespace platform {

// Opens documents with the desktop's default handler.
class ShellOpener {
 public:
  virtual ~ShellOpener() = default;
  // Why the handler could not show the document, in plain words. Called at
  // most once, on any thread, possibly after Open has returned, but never
  // after the opener has gone.
  using FailureHandler = std::function<void(const std::string& reason)>;
  // Starts the handler for `file` without waiting for it.
  virtual void Open(const std::string& file, FailureHandler on_failure) = 0;
};

// The real one: xdg-open, started without a shell.
std::unique_ptr<ShellOpener> CreateXdgShellOpener();

}  // namespace platform
