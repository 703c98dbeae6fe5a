// The player's command line: what each argument list asks for, the errors
// for those it cannot use, and the skin folder's checks.
#include "app/command_line.h"

#include <gtest/gtest.h>

#include "platform/errors.h"
#include "support/test_support.h"

namespace testing_support {
namespace {

using app::CommandLine;

// The cases fix the precedence: help wins over version even when it comes second, and a repeated
// --skin keeps the last folder. The value may follow as its own argument or after an equals sign.
TEST(CommandLine, ReadsWhatEachArgumentListAsksFor) {
  const struct {
    std::vector<std::string> args;
    CommandLine::Action action;
    std::string skin_dir;
  } cases[] = {
      {{}, CommandLine::Action::kRun, ""},
      {{"--help"}, CommandLine::Action::kHelp, ""},
      {{"-h"}, CommandLine::Action::kHelp, ""},
      {{"--version"}, CommandLine::Action::kVersion, ""},
      {{"--version", "--help"}, CommandLine::Action::kHelp, ""},
      {{"--skin", "my skin"}, CommandLine::Action::kRun, "my skin"},
      {{"--skin=/a/b"}, CommandLine::Action::kRun, "/a/b"},
      {{"--skin", "a", "--skin", "b"}, CommandLine::Action::kRun, "b"},
      // A folder named like an option is still the folder.
      {{"--skin", "--help"}, CommandLine::Action::kRun, "--help"},
  };
  for (const auto& c : cases) {
    // The cases have no names, so the printed argument list tells which one failed.
    SCOPED_TRACE(::testing::PrintToString(c.args));
    const CommandLine line = app::ParseCommandLine(c.args);
    EXPECT_EQ(line.action, c.action);
    EXPECT_EQ(line.skin_dir, c.skin_dir);
  }
}

// Each list must raise UsageError with exactly this text. The numbers are tried just outside their
// bounds, 0 and 5 for the scale and 0 and 86401 for the idle seconds, and a sign, a fraction or a
// trailing letter is refused too. An unknown option is an error even after --help.
TEST(CommandLine, RefusesUnknownOptionsAndMissingValues) {
  const struct {
    std::vector<std::string> args;
    const char* message;
  } cases[] = {
      {{"--bogus"}, "unknown option: --bogus"},
      {{"folder"}, "unknown option: folder"},
      {{"--help", "-x"}, "unknown option: -x"},
      {{"--skin"}, "option --skin needs a folder"},
      {{"--skin="}, "option --skin needs a folder"},
      {{"--scale"}, "option --scale needs a whole number from 1 to 4"},
      {{"--scale", "0"}, "option --scale needs a whole number from 1 to 4"},
      {{"--scale", "5"}, "option --scale needs a whole number from 1 to 4"},
      {{"--scale=1.5"}, "option --scale needs a whole number from 1 to 4"},
      {{"--scale", "-2"}, "option --scale needs a whole number from 1 to 4"},
      {{"--scale", "+2"}, "option --scale needs a whole number from 1 to 4"},
      {{"--scale", "2x"}, "option --scale needs a whole number from 1 to 4"},
      {{"--kiosk", "--idle"}, "option --idle needs whole seconds from 1 to 86400"},
      {{"--kiosk", "--idle", "0"}, "option --idle needs whole seconds from 1 to 86400"},
      {{"--kiosk", "--idle=86401"}, "option --idle needs whole seconds from 1 to 86400"},
      {{"--kiosk", "--idle", "99999999999"}, "option --idle needs whole seconds from 1 to 86400"},
      {{"--kiosk", "--idle", "1.5"}, "option --idle needs whole seconds from 1 to 86400"},
      {{"--idle", "30"}, "option --idle needs --kiosk"},
      {{"--fullscreen", "--idle", "30"}, "option --idle needs --kiosk"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.args));
    try {
      app::ParseCommandLine(c.args);
      // Reached only when nothing was thrown. ADD_FAILURE records the failure and lets the
      // remaining cases run.
      ADD_FAILURE() << "accepted";
    } catch (const platform::UsageError& error) {
      EXPECT_STREQ(error.what(), c.message);
    }
  }
}

// The window's size and place on screen: the options, then the desktop's
// scale, then 1; a full screen leaves the scale unused.
TEST(CommandLine, ReadsHowTheWindowIsShown) {
  // The desktop's scale is passed in as text, with null for an unset variable, so the results
  // don't depend on the environment of the test run. Without --idle the idle time is 120 seconds,
  // with or without --kiosk.
  const struct {
    std::vector<std::string> args;
    const char* gdk_scale;
    int scale;
    bool fullscreen;
    bool kiosk;
    int idle_seconds;
  } cases[] = {
      {{}, nullptr, 1, false, false, 120},
      {{"--scale", "2"}, nullptr, 2, false, false, 120},
      {{"--scale=4"}, nullptr, 4, false, false, 120},
      {{"--scale", "1"}, "2", 1, false, false, 120},  // the option wins over the desktop
      {{}, "2", 2, false, false, 120},
      {{}, "3", 3, false, false, 120},
      {{}, "8", 4, false, false, 120},    // as large as we go
      {{}, "1.5", 1, false, false, 120},  // not whole: not ours to follow
      {{}, "0", 1, false, false, 120},
      {{}, "", 1, false, false, 120},
      {{"--fullscreen"}, nullptr, 1, true, false, 120},
      {{"--fullscreen", "--scale", "3"}, nullptr, 3, true, false, 120},
      {{"--kiosk"}, nullptr, 1, true, true, 120},
      {{"--kiosk", "--idle", "1"}, nullptr, 1, true, true, 1},
      {{"--idle=45", "--kiosk"}, nullptr, 1, true, true, 45},
      {{"--kiosk", "--idle", "86400"}, nullptr, 1, true, true, 86400},
  };
  for (const auto& c : cases) {
    // A null pointer can't be appended to a string, so it is written as (unset), which also keeps
    // it apart from the empty value.
    SCOPED_TRACE(::testing::PrintToString(c.args) + " GDK_SCALE=" + (c.gdk_scale ? c.gdk_scale : "(unset)"));
    const CommandLine line = app::ParseCommandLine(c.args);
    // The scale and the full screen are read from the mode, which combines the parsed line with
    // the desktop's scale; --kiosk alone already makes it full screen.
    const platform::ViewMode mode = app::ViewModeOf(line, c.gdk_scale);
    EXPECT_EQ(mode.scale, c.scale);
    EXPECT_EQ(mode.fullscreen, c.fullscreen);
    EXPECT_EQ(line.kiosk, c.kiosk);
    EXPECT_EQ(line.idle_seconds, c.idle_seconds);
  }
  // Help needs nothing else to be right.
  EXPECT_EQ(app::ParseCommandLine({"--idle", "5", "--help"}).action, CommandLine::Action::kHelp);
}

TEST(CommandLine, UsageNamesEveryOption) {
  const std::string usage = app::UsageText();
  for (const char* option :
       {"--skin DIR", "--scale N", "--fullscreen", "--kiosk", "--idle SECONDS", "--help", "--version"}) {
    // The search is for the option together with the name of its value, so "--scale N" must stand
    // in the usage text exactly so.
    EXPECT_NE(usage.find(option), std::string::npos) << option;
  }
  // rfind with position 0 can match only at the start, so this checks the prefix and leaves the
  // rest of the version text open.
  EXPECT_EQ(app::VersionText().rfind("Skin Player ", 0), 0u);
}

// A usable folder comes back in normal form with one slash at its end: "skin" and "skin/./" both
// give "skin/".
TEST(CommandLine, SkinFolderMustHoldAPlayerIni) {
  TempDir dir;
  std::filesystem::create_directory(dir.path() / "empty");
  std::filesystem::create_directory(dir.path() / "skin");
  dir.Write("skin/player.ini", "x\n");
  EXPECT_EQ(app::SkinFolder(dir.dir() + "skin"), dir.dir() + "skin/");
  EXPECT_EQ(app::SkinFolder(dir.dir() + "skin/./"), dir.dir() + "skin/");

  // A path that doesn't exist and a path that is a file share one message; a folder without
  // player.ini has its own. Each message repeats the path as it was given, without the added
  // slash.
  const struct {
    std::string dir;
    std::string message;
  } cases[] = {
      {dir.dir() + "nowhere", "skin folder not found: " + dir.dir() + "nowhere"},
      {dir.dir() + "skin/player.ini", "skin folder not found: " + dir.dir() + "skin/player.ini"},
      {dir.dir() + "empty", "no player.ini in the skin folder " + dir.dir() + "empty"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.dir);
    try {
      app::SkinFolder(c.dir);
      ADD_FAILURE() << "accepted";
    } catch (const platform::SkinFolderError& error) {
      // The message is a std::string, so EXPECT_EQ compares the text and not two pointers.
      EXPECT_EQ(error.what(), c.message);
    }
  }
}

}  // namespace
}  // namespace testing_support
