#pragma once
// The window system's close as a window manager asks for it
// (WM_DELETE_WINDOW), for displays that have no window manager.
#include <string>

namespace testing_support {

// `window_id` as xdotool prints it; false when the display cannot be opened.
bool AskToClose(const std::string& display_name, const std::string& window_id);

}  // namespace testing_support
