// The menu tree and its parser: menu texts against the trees they build or
// the errors they raise, with real picture files in the current folder.
#include "menu/menu_parser.h"

#include <gtest/gtest.h>

#include <map>

#include "menu/menu_encoder.h"
#include "platform/errors.h"
#include "support/menu_test_support.h"
#include "support/player/skin_fixture.h"

namespace testing_support {
namespace {

// Bare form: the root's six pairs stand without brackets, and its children follow as bracketed
// groups. The pairs run in a fixed order from pict1 to top, and an item's own children sit inside
// its brackets after its pairs. So the a and c items are children of the root, and b is a child of
// a.
const char kExample[] =
    "pict1=;pict2=;pict3=;music=;left=0;top=0;[pict1=a1.bmp;pict2=a2.bmp;pict3=a3.bmp;music=;left=40;top=300;"
    "[pict1=b1.bmp;pict2=b2.bmp;pict3=b3.bmp;music=song.mp3;left=40;top=300;]][pict1=c1.bmp;pict2=c2.bmp;"
    "pict3=c3.bmp;music=talk.wav;left=140;top=300;]";
// The tree of kExample in the notation of Describe. Keep the two constants in step.
const char kExampleTree[] =
    "(- - - '' 0,0 (a1.bmp a2.bmp a3.bmp '' 40,300 (b1.bmp b2.bmp b3.bmp 'song.mp3' 40,300)) "
    "(c1.bmp c2.bmp c3.bmp 'talk.wav' 140,300))";

// Builds trees in a temporary folder that is the current folder. Each
// picture file has a colour of its own, so a node's picture tells which file
// it came from.
class MenuTreeTest : public ::testing::Test {
 protected:
  // dir and in_dir are ready before this body runs, so the relative names in the menu texts find
  // these files. Some names are awkward on purpose: top.bmp, left.bmp and music.bmp contain keys,
  // p=q.bmp contains the separator, and sub/d1.bmp needs a folder.
  MenuTreeTest() {
    for (const char* name : {"a1.bmp", "a2.bmp", "a3.bmp", "b1.bmp", "b2.bmp", "b3.bmp", "c1.bmp", "c2.bmp", "c3.bmp",
                             "top.bmp", "left.bmp", "music.bmp", "p=q.bmp", "sub/d1.bmp"}) {
      WritePicture(name);
    }
  }

  void WritePicture(const std::string& name) {
    // The count of names so far picks the colour, so it is read before the map grows. The first
    // file gets 0x204060, the second 0x204361 and the third 0x204662.
    const std::uint32_t colour = 0x204060u + 0x000301u * static_cast<std::uint32_t>(names_.size());
    names_[colour] = name;
    dir.Write(name, MakeKeyedBmp(3, 3, colour));
  }

  // The tree that `text` builds, or "error: " and the message it raised.
  std::string Build(std::string text) {
    // Each call starts a new root and frees the previous tree, so node pointers from an earlier
    // Build must not be used afterwards. The root stays in the fixture to let a test inspect what
    // was built before an error.
    root = std::make_unique<menu::MenuNode>();
    try {
      menu::ParseMenuInto(*root, text, menu::LoadMenuPicture);
    } catch (const std::exception& error) {
      // A tree starts with "(" and a failure with "error: ", so one string comparison covers both
      // outcomes and a wrong outcome cannot pass for the right one.
      return std::string("error: ") + error.what();
    }
    return Describe(*root);
  }

  // "(pict1 pict2 pict3 'music' left,top children...)", "-" for no picture.
  std::string Describe(const menu::MenuNode& node) {
    std::string out = "(" + PictureName(node, menu::ItemLook::kNormal) + " " +
                      PictureName(node, menu::ItemLook::kHover) + " " + PictureName(node, menu::ItemLook::kSelected) +
                      " '" + node.media + "' " + std::to_string(node.left) + "," + std::to_string(node.top);
    for (int i = 0; i < node.Count(); ++i) {
      // Printing a tree also checks its parent links. This has to be EXPECT: a failing ASSERT
      // returns without a value, which a method returning a string cannot do.
      EXPECT_EQ(node.Child(i)->parent, &node);
      out += " " + Describe(*node.Child(i));
    }
    return out + ")";
  }

  std::string PictureName(const menu::MenuNode& node, menu::ItemLook look) {
    const auto& picture = node.Picture(look);
    if (!picture) return "-";
    // The middle pixel of the 3x3 picture identifies its file. The mask drops the top byte because
    // the map's keys are 24-bit colours.
    const auto found = names_.find(picture->At(1, 1) & 0xFFFFFFu);
    // "?" stands for a picture that was loaded but has no colour from WritePicture, so it cannot
    // be mistaken for an absent one.
    return found == names_.end() ? "?" : found->second;
  }

  // Declaration order matters: in_dir is built from dir.path(), and on destruction the tree goes
  // first, then in_dir, then dir.
  TempDir dir;
  CurrentFolder in_dir{dir.path()};
  std::unique_ptr<menu::MenuNode> root;

 private:
  // File names by colour. WritePicture fills it and PictureName looks colours up in it.
  std::map<std::uint32_t, std::string> names_;
};

TEST_F(MenuTreeTest, MenuTextsAndTheTreesTheyBuild) {
  const std::string bare = BarePairs();
  // Each text goes through Build and must print as `tree`. Where values hold later keys, the
  // reading order saves them: pict1 takes "top.bmp" and removes it long before "top" is searched
  // for, and by then the text is down to "top=0;".
  const struct {
    const char* what;
    std::string text;
    std::string tree;
  } cases[] = {
      {"two items, one a submenu, bare form", kExample, kExampleTree},
      {"bracket form", std::string("[") + kExample + "]", kExampleTree},
      {"bracket form ignores what follows its group", std::string("[") + kExample + "] junk [x", kExampleTree},
      {"blanks and line breaks around and between",
       "\r\n \t" + bare + "\n  [ \r\n" + Pairs("a1.bmp", "", "", "", 1, 2) + " \n]\n\t[" +
           Pairs("", "", "c3.bmp", "", 3, 4) + "]  \r\n",
       "(- - - '' 0,0 (a1.bmp - - '' 1,2) (- - c3.bmp '' 3,4))"},
      {"child in doubled brackets", bare + "[[" + BarePairs(1, 2) + "]]", "(- - - '' 0,0 (- - - '' 1,2))"},
      {"root without children", bare, "(- - - '' 0,0)"},
      {"negative places", BarePairs(-5, -7), "(- - - '' -5,-7)"},
      {"blank before a number", "pict1=;pict2=;pict3=;music=;left= 5;top=  6;", "(- - - '' 5,6)"},
      {"blanks inside a value stay", "pict1=;pict2=;pict3=;music= x y ;left=0;top=0;", "(- - - ' x y ' 0,0)"},
      {"value holding '='", Pairs("p=q.bmp", "", "", "a=b.wav", 0, 0), "(p=q.bmp - - 'a=b.wav' 0,0)"},
      {"values holding later keys", Pairs("top.bmp", "left.bmp", "music.bmp", "top", 0, 0),
       "(top.bmp left.bmp music.bmp 'top' 0,0)"},
      {"all pictures empty", bare + "[" + Pairs("", "", "", "x.wav", 1, 2) + "]", "(- - - '' 0,0 (- - - 'x.wav' 1,2))"},
      {"path with folder, backslash and other case", Pairs("sub/d1.bmp", "SUB\\D1.BMP", "A1.bmp", "", 0, 0),
       "(sub/d1.bmp sub/d1.bmp a1.bmp '' 0,0)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(Build(c.text), c.tree);
  }
}

// Repeats whole strings, so a letter of several bytes stays intact.
std::string Times(int count, const std::string& text) {
  std::string out;
  for (int i = 0; i < count; ++i) out += text;
  return out;
}

TEST_F(MenuTreeTest, MenuTextsThatAreRefused) {
  const std::string bare = BarePairs();
  // A pair that is not found yields an empty value. Pictures and music may be empty but left may
  // not, so text without pairs, such as "" or "[]", ends in this message.
  const std::string not_integer = "error: '' is not a valid integer value";
  const std::string unmatched = "error: Menu text has an opening bracket without its closing one";
  // The offending text follows in quotes, without its outer blanks and cut to at most 40 bytes. In
  // the case with "a" and 25 two-byte letters, byte 40 would fall inside the twentieth letter, so
  // the quote ends after 19 of them, at 39 bytes.
  const std::string trailing = "error: Menu text has text after an item that is not a bracketed sub-item: ";
  const struct {
    const char* what;
    std::string text;
    std::string error;
  } cases[] = {
      {"empty menu text", "", not_integer},
      {"blanks only", " \r\n\t ", not_integer},
      {"blank after a number", "pict1=;pict2=;pict3=;music=;left=5 ;top=6;",
       "error: '5 ' is not a valid integer value"},
      {"blank before a picture name is part of it", Pairs(" a1.bmp", "", "", "", 0, 0),
       "error: Cannot open file  a1.bmp"},
      {"missing picture", Pairs("x.bmp", "", "", "", 0, 0), "error: Cannot open file x.bmp"},
      {"unknown picture extension", Pairs("a1.png", "", "", "", 0, 0), "error: Unknown picture file extension (.png)"},
      {"missing music pair shifts the values",
       "pict1=;pict2=;pict3=;left=10;top=20;[" + Pairs("", "", "", "m.wav", 1, 2) + "]",
       "error: 'top20' is not a valid integer value"},
      {"[] is no group", bare + "[]", not_integer},
      {"[] after a child", bare + "[" + BarePairs(1, 2) + "][]", not_integer},
      {"bracket form with blanks before its closing bracket", "[" + bare + "  ]", not_integer},
      {"unclosed child", bare + "[" + BarePairs(1, 2), unmatched},
      {"unclosed root", "[" + bare, unmatched},
      {"bracket in a child's value", bare + "[" + Pairs("a[.bmp", "", "", "", 1, 2) + "]", unmatched},
      {"bracket in a bare root's value", Pairs("a[.bmp", "", "", "", 0, 0), "error: Cannot open file a[.bmp"},
      {"closing bracket too many", bare + "[" + BarePairs(1, 2) + "]]", trailing + "']'"},
      {"text after the pairs", bare + " junk ", trailing + "'junk'"},
      {"text after a child", bare + "[" + BarePairs(1, 2) + "]\r\n junk [" + BarePairs(3, 4) + "]",
       trailing + "'junk [pict1=;pict2=;pict3=;music=;left=3...'"},
      {"a sub-item without brackets", bare + BarePairs(1, 2),
       trailing + "'pict1=;pict2=;pict3=;music=;left=1;top=2...'"},
      {"quoted text is cut before a letter, not inside it", bare + " a" + Times(25, "ё"),
       trailing + "'a" + Times(19, "ё") + "...'"},
      // Errors are met in the order of the text; the first one wins.
      {"picture before place", "pict1=x.bmp;pict2=;pict3=;music=;left=a;top=0;", "error: Cannot open file x.bmp"},
      {"parent's place before child's picture",
       "pict1=;pict2=;pict3=;music=;left=a;top=0;[" + Pairs("x.bmp", "", "", "", 1, 2) + "]",
       "error: 'a' is not a valid integer value"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // The whole message is compared, so the quoted value also shows which field was being read
    // when the parser stopped.
    EXPECT_EQ(Build(c.text), c.error);
  }
}

std::string Children(int count) {
  std::string text = BarePairs();
  // Child i is placed at i,i, so its left value tells its position among its siblings.
  for (int i = 0; i < count; ++i) text += "[" + BarePairs(i, i) + "]";
  return text;
}

TEST_F(MenuTreeTest, AtMost21SubItems) {
  // ASSERT, because the lines below dereference Child(20). The first character is enough to tell a
  // tree from an error.
  ASSERT_EQ(Build(Children(21)).substr(0, 1), "(");
  EXPECT_EQ(root->Count(), 21);
  EXPECT_EQ(root->Child(20)->left, 20);
  EXPECT_EQ(Build(Children(22)), "error: Menu item has more than 21 sub-items");
  EXPECT_EQ(root->Count(), 21);  // the 22nd is refused before it is built
}

// A chain of `depth` items below the root, each the only child of the one above.
std::string Chain(int depth) {
  std::string text;
  // Built from the inside out: the deepest item comes first and each higher level wraps the text
  // so far. Chain(2) gives the root's pairs, then "[level 1 [level 2]]", with the level number as
  // left.
  for (int level = depth; level >= 1; --level) text = "[" + BarePairs(level, 0) + text + "]";
  return BarePairs() + text;
}

TEST_F(MenuTreeTest, AtMost64LevelsBelowTheRoot) {
  ASSERT_EQ(Build(Chain(64)).substr(0, 1), "(");
  const menu::MenuNode* node = root.get();
  int depth = 0;
  // Follows the single children down. The loop ends at the item without children, whose left must
  // equal the number of steps taken.
  while (node->Count() == 1) {
    node = node->Child(0);
    ++depth;
  }
  EXPECT_EQ(depth, 64);
  EXPECT_EQ(node->left, 64);
  EXPECT_EQ(Build(Chain(65)), "error: Menu is nested deeper than 64 levels");
  // Thousands of brackets neither recurse nor loop.
  EXPECT_EQ(Build(Chain(5000)), "error: Menu is nested deeper than 64 levels");
  EXPECT_EQ(Build(std::string(100000, '[')), "error: Menu text has an opening bracket without its closing one");
  // The brackets match here, but the first child contains no pairs. Its empty left value is
  // refused before the parser goes a level deeper, so the message is not the one about nesting.
  EXPECT_EQ(Build(BarePairs() + std::string(100000, '[') + std::string(100000, ']')),
            "error: '' is not a valid integer value");
}

TEST_F(MenuTreeTest, FailureStopsWhereTheTextWasBad) {
  // A missing "music" pair: the value shifts, and the build stops at "left".
  const std::string text = "pict1=;pict2=;pict3=;left=10;top=20;" + std::string("[") + BarePairs(1, 1) + "]";
  EXPECT_EQ(Build(text), "error: 'top20' is not a valid integer value");
  // The search for "music" finds the key inside the child's brackets and removes it there. The
  // first "=" in the text is the one after left, so "left=10;" becomes "left10;" and is taken as
  // the music. In the same way left then receives "top20".
  EXPECT_EQ(root->media, "left10");
  // Children are built after the item's own pairs, so a bad place leaves none.
  EXPECT_EQ(root->Count(), 0);

  // The third child's missing picture stops the build inside that child.
  EXPECT_EQ(Build(BarePairs() + "[" + BarePairs(1, 1) + "][" + Pairs("a1.bmp", "", "", "", 2, 2) + "][" +
                  Pairs("b1.bmp", "x.bmp", "", "", 3, 3) + "][" + BarePairs(4, 4) + "]"),
            "error: Cannot open file x.bmp");
  // The failing child is counted: it is attached to the root before its pictures are loaded, so
  // the root owns it when the error is thrown.
  ASSERT_EQ(root->Count(), 3);
  const menu::MenuNode* failed = root->Child(2);
  EXPECT_EQ(PictureName(*failed, menu::ItemLook::kNormal), "b1.bmp");
  EXPECT_EQ(PictureName(*failed, menu::ItemLook::kHover), "-");
  EXPECT_EQ(failed->Count(), 0);
  // An index past the last child gives null. The fourth group was never reached.
  EXPECT_EQ(root->Child(3), nullptr);
  // The fixture frees it; AddressSanitizer reports anything left behind.
}

TEST_F(MenuTreeTest, PicturesAreDecodedInTheOrderOfTheText) {
  // Each picture is decoded as its pair is read, so errors follow the text.
  std::vector<std::string> loaded;
  auto load = [&loaded](const std::string& name) {
    // Recorded before the load, so a name would be listed even if its picture failed.
    loaded.push_back(name);
    return menu::LoadMenuPicture(name);
  };
  const auto tree = menu::ParseMenu(kExample, load);
  // Depth first: b's pictures come before c's because b is nested in a.
  EXPECT_EQ(loaded, (std::vector<std::string>{"a1.bmp", "a2.bmp", "a3.bmp", "b1.bmp", "b2.bmp", "b3.bmp", "c1.bmp",
                                              "c2.bmp", "c3.bmp"}));
  EXPECT_EQ(Describe(*tree), kExampleTree);
}

TEST_F(MenuTreeTest, PictureNamesAreRelativeToTheCurrentFolder) {
  const std::string text = Pairs("d1.bmp", "", "", "", 0, 0);
  EXPECT_EQ(Build(text), "error: Cannot open file d1.bmp");
  // Same text and same files, but another current folder. Describe still prints "sub/d1.bmp", the
  // name under which the colour was registered.
  CurrentFolder in_sub(dir.path() / "sub");
  EXPECT_EQ(Build(text), "(sub/d1.bmp - - '' 0,0)");
}

TEST(TakeGroupTest, CutsTheFirstGroupOffTheFront) {
  // TakeGroup changes `text` in place, leaving `rest`, and puts the inside of the first group in
  // `group`. In "  [a[b]c] [d]" the depth runs 1, 2, 1, 0, so the second closing bracket ends the
  // group, and the blank before "[d]" stays in the rest.
  const struct {
    std::string text;
    std::string group;
    std::string rest;
  } cases[] = {
      {"  [a[b]c] [d]", "a[b]c", " [d]"},
      {"[a]", "a", ""},
      {"\t[[a]]\n", "[a]", ""},
      {" abc ", "abc", "abc"},  // no group: handed over whole, not cut off
      {"", "", ""},
      {"[] [a]", "[] [a]", ""},                // "[]" is no group
      {"[a=[x];b] rest", "a=[x];b", " rest"},  // every bracket counts
      {"[a=];b] rest", "a=", ";b] rest"},
  };
  for (const auto& c : cases) {
    std::string text = c.text;
    // A stale value shows that the result is overwritten even when the group is empty.
    std::string group = "old";
    menu::TakeGroup(text, group);
    EXPECT_EQ(group, c.group) << c.text;
    EXPECT_EQ(text, c.rest) << c.text;
  }
  // The depth runs 1, 2, 1 and the text ends before it returns to 0.
  std::string open = " [a[b] ";
  std::string group;
  EXPECT_THROW(menu::TakeGroup(open, group), platform::MenuError);
}

TEST(TakeValueTest, KeyAndFirstEqualsGoWhereverTheyStand) {
  // For "pict1=a=b.bmp;x" the key goes first, then the first "=", and the value runs to the ";",
  // which leaves "a=b.bmp" and "x". Asking for "top" in "pict1=top.bmp;top=5;" cuts the key out of
  // the file name and yields "pict1.bmp", so keys must be asked for in the order of the text.
  const struct {
    std::string key;
    std::string text;
    std::string value;
    std::string rest;
  } cases[] = {
      {"pict1", "pict1=a.bmp;pict2=b;", "a.bmp", "pict2=b;"},
      {"pict1", "pict1=a=b.bmp;x", "a=b.bmp", "x"},
      {"music", "left=1;top=2;[music=m;]", "left1", "top=2;[=m;]"},
      {"top", "pict1=top.bmp;top=5;", "pict1.bmp", "top=5;"},
      {"left", "left=7", "", "7"},  // no ";": nothing taken, key and "=" still gone
      {"top", "", "", ""},
  };
  for (const auto& c : cases) {
    std::string text = c.text;
    // Must be replaced by an empty value when there is no ";" to end one.
    std::string value = "old";
    menu::TakeValue(c.key, text, value);
    EXPECT_EQ(value, c.value) << c.key << " in " << c.text;
    EXPECT_EQ(text, c.rest) << c.key << " in " << c.text;
  }
}

TEST(LoadMenuTest, FailureHalfWayFreesWhatWasBuilt) {
  TempDir dir;
  CurrentFolder in_dir(dir.path());
  dir.Write("a.bmp", MakeKeyedBmp(3, 3, 0x123456));
  // Fails in a grandchild, with pictures loaded on every level above it.
  dir.Write("tree.ini",
            menu::MakeCodedFile(BarePairs() + "[" + Pairs("a.bmp", "a.bmp", "a.bmp", "", 1, 1) + "[" +
                                Pairs("a.bmp", "", "", "", 2, 2) + "]][" + Pairs("a.bmp", "", "", "", 3, 3) + "[" +
                                Pairs("a.bmp", "x.bmp", "", "", 4, 4) + "]]"));
  // The first child and its own child are complete by then, and the second branch fails at x.bmp.
  // The exception leaves the caller with no tree, so LoadMenu has to release both branches itself.
  EXPECT_THROW(menu::LoadMenu(dir.dir() + "tree.ini", menu::LoadMenuPicture), platform::FileOpenError);
  // Nothing is left to free: AddressSanitizer's leak check has the last word.

  dir.Write("tree.ini", menu::MakeCodedFile(kExample));
  for (const char* name : {"a1.bmp", "a2.bmp", "a3.bmp", "b1.bmp", "b2.bmp", "b3.bmp", "c1.bmp", "c2.bmp", "c3.bmp"}) {
    // One colour for all nine, since the checks below look at structure and music and not at
    // pictures.
    dir.Write(name, MakeKeyedBmp(3, 3, 0x123456));
  }
  const auto root = menu::LoadMenu(dir.dir() + "tree.ini", menu::LoadMenuPicture);
  EXPECT_EQ(root->Count(), 2);
  EXPECT_EQ(root->Child(0)->Child(0)->media, "song.mp3");
}

}  // namespace
}  // namespace testing_support
