#pragma once
// Error boxes shown by a process of their own: the copy of the program that
// shows the box has its own window-system connection, locale and SDL, so the
// player's GUI thread runs on meanwhile (paints, desktop-controls answers)
// without sharing any of them with a second thread.
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/display/display.h"

namespace platform {

// Starts this program again to show the box; null when it cannot be started.
// `wake` runs on another thread when the box has gone.
std::unique_ptr<ErrorBox> OpenErrorBoxProcess(const std::string& title, const std::string& text,
                                              std::function<void()> wake);

// The box's side, first thing in main(): when this process was started to
// show a box, shows it until the person closes it (or the player ends) and
// gives the exit status; otherwise nothing.
std::optional<int> ServeErrorBoxRequest(int argc, char** argv);

}  // namespace platform
