#pragma once
// The menu-coder program, kept here so tests can run its commands directly.
#include <ostream>
#include <string>
#include <vector>

namespace menu {

inline constexpr int kCoderDone = 0;
inline constexpr int kCoderProblem = 1;
inline constexpr int kCoderUsage = 2;

// `args` are the command-line arguments after the program name:
//   encode MENU.txt tree.ini   codes a menu text (its bytes as they are)
//   decode tree.ini            prints the menu text
//   check tree.ini             builds the menu as the player does, pictures
//                              included (names relative to the current
//                              folder), and lists it
// Returns kCoderDone, kCoderProblem (the message is on `err`) or kCoderUsage.
int RunMenuCoder(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace menu
