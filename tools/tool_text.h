#pragma once
// Small pieces of the tools' output text.
#include <string>

#include "platform/text/cp1251.h"

namespace tool_text {

// A name from a skin or menu file (Windows-1251), quoted for the terminal.
inline std::string Quoted(const std::string& cp1251) { return "'" + platform::Cp1251ToUtf8(cp1251) + "'"; }

// People count lines from 1; the player's indexes start at 0.
inline std::string LineLabel(int index) { return "line " + std::to_string(index + 1); }
inline std::string LinesLabel(int first, int second) {
  if (first == second) return LineLabel(first);
  return "lines " + std::to_string(first + 1) + "\u2013" + std::to_string(second + 1);
}

}  // namespace tool_text
