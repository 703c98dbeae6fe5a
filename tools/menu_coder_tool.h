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
//   encode MENU.txt tree.ini   codes a menu text given in UTF-8 or
//                              Windows-1251 (see MenuTextToStore)
//   decode [--raw] tree.ini    prints the menu text in UTF-8, or with --raw
//                              the bytes the file stores
//   check tree.ini             builds the menu as the player does, pictures
//                              included (names relative to the current
//                              folder), and lists it
// Returns kCoderDone, kCoderProblem (the message is on `err`) or kCoderUsage.
int RunMenuCoder(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace menu
