#pragma once
#include <memory>
#include <string>

namespace platform {

// Opens documents with the desktop's default handler.
class ShellOpener {
 public:
  virtual ~ShellOpener() = default;
  // Starts the handler for `file` without waiting for it.
  // Failures are ignored.
  virtual void Open(const std::string& file) = 0;
};

// The real one: xdg-open, started without a shell.
std::unique_ptr<ShellOpener> CreateXdgShellOpener();

}  // namespace platform
