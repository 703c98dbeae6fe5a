// The author's check of a menu text: the player's parser says whether it is
// refused, the review says where. The exact messages are tabled in
// tests/tools/menu_coder_tool_test.cpp; here, that the two readings agree.
#include "menu/menu_check.h"

#include <gtest/gtest.h>

#include <random>

#include "platform/errors.h"
#include "platform/graphics/picture_loader.h"

namespace {

using namespace menu;

// The player's picture loader without the files: the names it refuses
// whatever the folder holds.
std::shared_ptr<const platform::Picture> NameOnly(const std::string& name) {
  platform::CheckPictureExtension(name);
  for (const char c : name) {
    if (static_cast<unsigned char>(c) < 32) throw platform::FileOpenError("Cannot open file " + name);
  }
  return nullptr;
}

std::string Describe(const MenuCheck& check) {
  std::string out;
  for (const MenuNote& note : check.notes) {
    out += note.error ? "error " : "warning ";
    if (note.place) out += std::to_string(note.place->line) + ":" + std::to_string(note.place->column) + " ";
    out += note.message + "\n";
  }
  return out;
}

TEST(PlaceInTextTest, CountsLinesAndCharactersAsAnEditorDoes) {
  const struct {
    const char* what;
    std::string text;
    std::size_t offset;
    int line;
    int column;
  } cases[] = {
      {"start", "abc", 0, 1, 1},
      {"LF", "ab\ncd", 4, 2, 2},
      {"CR LF is one line end", "a\r\nb", 3, 2, 1},
      {"the CR of CR LF is still on its line", "a\r\nb", 1, 1, 2},
      {"lone CR", "a\rb\rc", 4, 3, 1},
      {"a column per character", "ёж=x", 4, 1, 3},
      {"a stray byte counts once", "\xff\xfe=", 2, 1, 3},
      {"past the end", "ab\n", 10, 2, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const TextPlace place = PlaceInText(c.text, c.offset);
    EXPECT_EQ(place.line, c.line);
    EXPECT_EQ(place.column, c.column);
  }
}

constexpr char kRoot[] = "pict1=;pict2=;pict3=;music=;left=0;top=0;\n";

// A mistake is an error only when the player refuses the text; the same
// text warns when the player takes it.
TEST(CheckMenuTextTest, ThePlayersVerdictMakesAMistakeAnErrorOrAWarning) {
  const std::string text = std::string(kRoot) + "[Pict1=a.bmp;pict2=b.bmp;pict3=c.bmp;music=x.wav;left=1;top=2;]";
  const std::string note = "2:2 expected 'pict1', found 'Pict1': keys are written in lower case\n";
  const MenuCheck taken = CheckMenuText(text, NameOnly);
  EXPECT_FALSE(taken.Refused());
  EXPECT_EQ(Describe(taken), "warning " + note);
  // The player read "Pict1a.bmp" and found no such file; that name is the
  // mistake's doing, so it gets no note of its own.
  auto missing = [](const std::string& name) -> std::shared_ptr<const platform::Picture> {
    throw platform::FileOpenError("Cannot open file " + name);
  };
  const MenuCheck refused = CheckMenuText(text, missing);
  EXPECT_TRUE(refused.Refused());
  EXPECT_EQ(Describe(refused), "error " + note);
}

TEST(CheckMenuTextTest, APictureThatFailsIsPlacedAtItsName) {
  const std::string text = std::string(kRoot) + "[pict1=a.bmp;pict2=b.bmp;pict3=c.bmp;music=x.wav;left=1;top=2;]\n" +
                           "[pict1=a.bmp;pict2=;pict3=c.bmp;music=y.wav;left=1;top=2;]";
  auto no_c = [](const std::string& name) -> std::shared_ptr<const platform::Picture> {
    if (name == "c.bmp") throw platform::PictureError("Bitmap image is not valid");
    return nullptr;
  };
  const MenuCheck check = CheckMenuText(text, no_c);
  EXPECT_TRUE(check.Refused());
  // Warnings of the whole text, the one place the player stopped at.
  EXPECT_EQ(Describe(check),
            "error 2:32 Bitmap image is not valid\n"
            "warning 3:20 empty picture name: the item shows nothing under the mouse\n");
}

TEST(CheckMenuTextTest, KeepsTheTreeAndToldItemsOfATextThePlayerTakes) {
  int told = 0;
  const MenuCheck check =
      CheckMenuText(std::string(kRoot) + "[pict1=a.bmp;pict2=b.bmp;pict3=c.bmp;music=x.wav;left=1;top=2;]", NameOnly,
                    [&told](const MenuNode&, const MenuItemText&, int) { ++told; });
  ASSERT_FALSE(check.Refused());
  EXPECT_EQ(check.tree->Count(), 1);
  EXPECT_EQ(check.tree->Child(0)->media, "x.wav");
  EXPECT_EQ(told, 2);
  EXPECT_EQ(Describe(check), "");
}

// Broken copies of a well-formed menu, made by random edits of the kinds an
// author makes (a character lost, doubled or mistyped, a piece pasted
// twice): wherever the player refuses one, the review has found the place,
// and a text the review finds no mistake in is one the player takes.
TEST(CheckMenuTextTest, TheReviewPlacesEveryTextThePlayerRefuses) {
  const std::string items =
      "[pict1=a.bmp;pict2=b.gif;pict3=c.jpg;music=;left=40;top=76;\n"
      "  [pict1=d.bmp;pict2=e.bmp;pict3=f.bmp;music=m/x.wav;left=40;top=76;]\n"
      "  [[pict1=d.bmp;pict2=e.bmp;pict3=f.bmp;music=m/y.wav;left=1;top=-7;]]\n"
      "]\n"
      "[pict1=g.ico;pict2=h.wmf;pict3=i.emf;music=z.ogg;left=$10;top= 5;]\r\n";
  // The root bare, and in brackets, where its text is not trimmed.
  const std::string well_formed[] = {kRoot + items, "[" + std::string(kRoot) + items + "]"};
  const std::string typed = "[];= \n\r\tpict1234musicleftop.bmpx$-";
  std::mt19937 random(17);
  auto below = [&random](std::size_t n) { return static_cast<std::size_t>(random() % n); };
  int refused = 0;
  for (int round = 0; round < 10000; ++round) {
    std::string text = well_formed[round % 2];
    for (std::size_t edits = 1 + below(3); edits > 0; --edits) {
      const std::size_t at = below(text.size());
      const std::string piece = text.substr(below(text.size()), below(20));
      switch (below(4)) {
        case 0: text.erase(at, 1 + below(12)); break;
        case 1: text.insert(at, 1, typed[below(typed.size())]); break;
        case 2: text.insert(at, piece); break;
        default: text.replace(at, piece.size(), piece); break;
      }
    }
    const MenuCheck check = CheckMenuText(text, NameOnly);
    const MenuReview review = ReviewMenuText(text);
    const bool mistaken = std::any_of(review.findings.begin(), review.findings.end(),
                                      [](const Finding& f) { return f.kind == FindingKind::kMistake; });
    const bool placed_error = std::any_of(check.notes.begin(), check.notes.end(),
                                          [](const MenuNote& note) { return note.error && note.place; });
    if (check.Refused()) ++refused;
    ASSERT_EQ(check.Refused(), placed_error) << text << "\n" << Describe(check);
    if (!mistaken) {
      ASSERT_FALSE(check.Refused()) << text << "\n" << Describe(check);
    }
  }
  // Both kinds were met often enough to mean something.
  EXPECT_GT(refused, 2500);
  EXPECT_LT(refused, 9500);
}

}  // namespace
