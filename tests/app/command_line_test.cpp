// The player's command line: what each argument list asks for, the errors
// for those it cannot use, and the skin folder's checks.
#include "app/command_line.h"

#include <gtest/gtest.h>

#include "platform/errors.h"
#include "support/test_support.h"

namespace testing_support {
namespace {

using app::CommandLine;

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
    SCOPED_TRACE(::testing::PrintToString(c.args));
    const CommandLine line = app::ParseCommandLine(c.args);
    EXPECT_EQ(line.action, c.action);
    EXPECT_EQ(line.skin_dir, c.skin_dir);
  }
}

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
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.args));
    try {
      app::ParseCommandLine(c.args);
      ADD_FAILURE() << "accepted";
    } catch (const platform::EUsageError& error) {
      EXPECT_STREQ(error.what(), c.message);
    }
  }
}

TEST(CommandLine, UsageNamesEveryOption) {
  const std::string usage = app::UsageText();
  for (const char* option : {"--skin DIR", "--help", "--version"}) {
    EXPECT_NE(usage.find(option), std::string::npos) << option;
  }
  EXPECT_EQ(app::VersionText().rfind("Skin Player ", 0), 0u);
}

TEST(CommandLine, SkinFolderMustHoldAPlayerIni) {
  TempDir dir;
  std::filesystem::create_directory(dir.path() / "empty");
  std::filesystem::create_directory(dir.path() / "skin");
  dir.Write("skin/player.ini", "x\n");
  EXPECT_EQ(app::SkinFolder(dir.dir() + "skin"), dir.dir() + "skin/");
  EXPECT_EQ(app::SkinFolder(dir.dir() + "skin/./"), dir.dir() + "skin/");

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
    } catch (const platform::ESkinFolderError& error) {
      EXPECT_EQ(error.what(), c.message);
    }
  }
}

}  // namespace
}  // namespace testing_support
