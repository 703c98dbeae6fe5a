// player.ini's reader: a read that fails names the file and the line, and
// keeps the message and the type it always had.
#include "skin/skin_file.h"

#include <gtest/gtest.h>

#include <functional>
#include <typeinfo>

#include "platform/errors.h"
#include "support/player/skin_fixture.h"
#include "support/test_support.h"

namespace testing_support {
namespace {

// Each case takes a fresh 69-line default skin, changes at most one thing in it and calls one
// reader, which has to throw. The error must have the exact type and text, and must also carry the
// full file name and the line.
TEST(SkinFileTest, AFaultyLineNamesItselfInTheError) {
  const std::string file_name = "/skins/blue/player.ini";
  const struct {
    const char* what;
    std::function<void(std::vector<std::string>&)> edit;
    std::function<void(const skin::SkinFile&)> read;
    const std::type_info* type;
    int line;
    std::string message;
    std::string where;
  } cases[] = {
      {"width not a number", [](auto& l) { l[67] = "wide"; }, [](auto& f) { f.WindowSize(); },
       &typeid(platform::ConvertError), 67, "'wide' is not a valid integer value",
       "player.ini line 68 (the window's width)"},
      {"height empty", [](auto& l) { l[68] = ""; }, [](auto& f) { f.WindowSize(); }, &typeid(platform::ConvertError),
       68, "'' is not a valid integer value", "player.ini line 69 (the window's height)"},
      {"short file", [](auto& l) { l.resize(60); }, [](auto& f) { f.WindowSize(); }, &typeid(platform::ListIndexError),
       67, "List index out of bounds (67)", "player.ini line 68 (the window's width)"},
      {"picture line missing", [](auto& l) { l.resize(3); }, [](auto& f) { f.PictureNames(); },
       &typeid(platform::ListIndexError), 3, "List index out of bounds (3)",
       "player.ini line 4 (the play button's idle picture)"},
      {"negative splash time", [](auto& l) { l[0] = "-5"; }, [](auto& f) { f.SplashTime(); },
       &typeid(platform::ConvertError), 0, "'-5' is not a valid splash duration: it is negative",
       "player.ini line 1 (the splash's time in milliseconds)"},
      {"splash time not a number", [](auto& l) { l[0] = "soon"; }, [](auto& f) { f.SplashTime(); },
       &typeid(platform::ConvertError), 0, "'soon' is not a valid integer value",
       "player.ini line 1 (the splash's time in milliseconds)"},
      {"past the skin's lines", nullptr, [](auto& f) { f.Line(80); }, &typeid(platform::ListIndexError), 80,
       "List index out of bounds (80)", "player.ini line 81"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    auto lines = DefaultSkinLines();
    // The last case has a null edit, and calling an empty std::function would throw
    // std::bad_function_call.
    if (c.edit) c.edit(lines);
    const skin::SkinFile file(platform::LineList(JoinLines(lines)), file_name);
    try {
      c.read(file);
      // Reached only when the reader returned normally; without this a reader that no longer
      // throws would pass unnoticed.
      ADD_FAILURE() << "read";
    } catch (const platform::Exception& error) {
      // typeid on a polymorphic reference gives the object's own type, so a class derived from the
      // expected one fails here even though the catch accepts it.
      EXPECT_EQ(typeid(error), *c.type);
      EXPECT_EQ(std::string(error.what()), c.message);
      EXPECT_EQ(error.Context().file, file_name);
      EXPECT_EQ(error.Context().line, c.line);
      EXPECT_EQ(platform::Where(error), c.where);
    }
  }
}

// The folder is new and the test writes nothing into it, so the open itself has to fail.
TEST(SkinFileTest, AFileThatCannotBeReadNamesItself) {
  TempDir dir;
  const std::string name = dir.dir() + "player.ini";
  try {
    skin::SkinFile::Load(name);
    ADD_FAILURE() << "loaded";
  } catch (const platform::FileOpenError& error) {
    EXPECT_EQ(std::string(error.what()), "Cannot open file " + name);
    // With no line to blame the context holds -1, and Where gives the whole path alone; with a
    // line it shortens the path to "player.ini", as the table above expects.
    EXPECT_EQ(error.Context().line, -1);
    EXPECT_EQ(platform::Where(error), name);
  }
}

}  // namespace
}  // namespace testing_support
