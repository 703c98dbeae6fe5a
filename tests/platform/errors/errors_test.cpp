// The errors' context, and the texts kept from the old runtime library.
#include "platform/errors.h"

#include <gtest/gtest.h>

#include <typeinfo>

#include "platform/legacy_messages.h"

namespace testing_support {
namespace {

using platform::LegacyMessage;

// Word for word as the old library wrote them: users, their notes and
// stored reports know these texts.
TEST(LegacyMessagesTest, EachFormatsAsTheOldTextDid) {
  const struct {
    LegacyMessage id;
    std::string argument;
    std::string text;
  } cases[] = {
      {LegacyMessage::kListIndexOutOfBounds, "67", "List index out of bounds (67)"},
      {LegacyMessage::kListIndexOutOfBounds, "-1", "List index out of bounds (-1)"},
      {LegacyMessage::kNotAnInteger, "wide", "'wide' is not a valid integer value"},
      {LegacyMessage::kNotAnInteger, "", "'' is not a valid integer value"},
      {LegacyMessage::kNotAnInteger, "%s", "'%s' is not a valid integer value"},
      {LegacyMessage::kCannotOpenFile, "/skins/a b/player.ini", "Cannot open file /skins/a b/player.ini"},
      {LegacyMessage::kFileNotFound, "", "File not found"},
      {LegacyMessage::kAccessDenied, "", "Access denied"},
      {LegacyMessage::kUnknownErrorCode, "", "Unknown error code"},
      {LegacyMessage::kNoDeviceOpen, "", "No MCI device open"},
      {LegacyMessage::kUnknownPictureExtension, "png", "Unknown picture file extension (.png)"},
      {LegacyMessage::kUnknownPictureExtension, "", "Unknown picture file extension (.)"},
      {LegacyMessage::kErrorBoxTitle, "", "Error"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(platform::LegacyText(c.id, c.argument), c.text);
  }
}

// The code nearest the fault knows best: a caller fills in only what the
// error does not say, and the error keeps its type.
TEST(ErrorContextTest, ACallerAddsOnlyWhatTheErrorDoesNotSay) {
  try {
    platform::ErrorContext outer = platform::ErrorContext::AtLine("/skin/tree.ini", 3, "outer");
    outer.offset = 9;
    platform::WithContext(outer, [] {
      platform::WithContext(platform::ErrorContext::Reading("a.bmp"), [] {
        throw platform::ConvertError("x", platform::ErrorContext::AtLine("/skin/player.ini", 6, "the line"));
      });
    });
    ADD_FAILURE() << "nothing raised";
  } catch (const platform::ConvertError& error) {
    EXPECT_EQ(error.Context().file, "/skin/player.ini");
    EXPECT_EQ(error.Context().line, 6);
    EXPECT_EQ(error.Context().line_meaning, "the line");
    EXPECT_EQ(error.Context().offset, 9);
    EXPECT_EQ(error.Context().read_file, "a.bmp");
    EXPECT_EQ(platform::Where(error), "player.ini line 7 (the line)");
  }
}

}  // namespace
}  // namespace testing_support
