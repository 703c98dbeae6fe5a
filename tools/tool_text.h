#pragma once
// Small pieces of the tools' output text.
#include <string>

namespace tool_text {

// A name from a skin or menu file, quoted for the terminal.
inline std::string Quoted(const std::string& name) { return "'" + name + "'"; }

// Blanks at either end of a name or line are part of it, and rarely meant:
// "; the name ends with a blank" (`what` is "name" or "line"), or "".
inline std::string BlankAtAnEnd(const std::string& text, const std::string& what) {
  auto blank = [](char c) { return static_cast<unsigned char>(c) <= 32; };
  if (!text.empty() && blank(text.back())) return "; the " + what + " ends with a blank";
  if (!text.empty() && blank(text.front())) return "; the " + what + " begins with a blank";
  return {};
}

// People count lines from 1; the player's indexes start at 0.
inline std::string LineLabel(int index) { return "line " + std::to_string(index + 1); }
inline std::string LinesLabel(int first, int second) {
  if (first == second) return LineLabel(first);
  return "lines " + std::to_string(first + 1) + "\u2013" + std::to_string(second + 1);
}

}  // namespace tool_text
