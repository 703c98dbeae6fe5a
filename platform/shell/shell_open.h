#pragma once
#include <functional>
#include <string>

namespace platform {

// Opens a document with the desktop's default handler (xdg-open), without a
// shell and without waiting. Failures are ignored.
void ShellOpen(const std::string& file);
// Tests see the request instead of starting a program.
void SetShellOpenForTesting(std::function<void(const std::string&)> handler);

}  // namespace platform
