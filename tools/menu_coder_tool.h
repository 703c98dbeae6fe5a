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
//   encode MENU.txt tree.ini   checks a menu text given in UTF-8 or
//                              Windows-1251 (see MenuTextToStore) as the
//                              player would read it, names its mistakes and
//                              codes it unless the player would refuse it
//   decode [--raw] tree.ini    prints the menu text in UTF-8, or with --raw
//                              the bytes the file stores
//   check tree.ini             builds the menu as the player does, pictures
//                              included (names relative to the current
//                              folder), names its mistakes as encode does,
//                              and lists it
// Returns kCoderDone, kCoderProblem (the message is on `err`) or kCoderUsage.
int RunMenuCoder(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace menu
